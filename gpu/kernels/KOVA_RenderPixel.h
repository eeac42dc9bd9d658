/* What one work item of the render kernel carries from stage to stage, and the
   colour spaces its stages share. Stages take the pixel by value and return it,
   which every dialect compiles alike. */
#ifndef KOVA_RENDER_PIXEL_H
#define KOVA_RENDER_PIXEL_H

typedef struct KovaRenderPixel {
  /* position: unwarped (origNX, origNY) and warped (nx, ny), -1..1 over the frame */
  float origNX;
  float origNY;
  float nx;
  float ny;
  /* seconds: tRaw as the host gives it, tBase posterised */
  float tRaw;
  float tBase;
  float badWire; /* the wiring fault's strength 0..1 */
  /* internal resolution: the sampler footprint scaleI (at least 1) and scale */
  int scaleI;
  float scale;
  int quality; /* 1 Low, 2 Medium, 3 High */
  /* sampling position: su, sv 0..1; fx, fy in pixels; fyScan the line before the clamp */
  float su;
  float sv;
  float fx;
  float fy;
  float fyScan;
  /* the source one pixel left, right, up and down, (R, G, B, A), and their Rec. 709 luma */
  float4 nL;
  float4 nR;
  float4 nU;
  float4 nD;
  float lumNL;
  float lumNR;
  float lumNU;
  float lumND;
  int isPal;   /* PAL or SECAM signal */
  int useNTSC; /* the composite encode-decode path was taken */
  /* where the scanlines and the mask are drawn: the pixel, or under screen space
     its place in the full-size output (ssScale the reduced frame's factor) */
  float patternX;
  float patternY;
  float ssScale;
  float4 col;  /* the working colour (R, G, B, A) */
  /* The blue screen of a lost signal replaces the signal: where it covers the
     pixel (blueWeight above 0), every later read of the source for this pixel is
     the blue field (with its snow) blended in by blueWeight (crt_signal_*). */
  float4 blueField;
  float blueWeight;
  float hardTubeMask; /* 1 inside the tube's outline, 0 outside */
  float radSq;        /* nx^2 + ny^2 of the warped position */
  float focusLoss;    /* the beam's defocus radius in pixels */
  float humN;         /* the hum bars' brightness offset */
  float nRF;          /* the RF interference stripes' brightness offset */
} KovaRenderPixel;

/* A pixel with every value set: black, opaque, nothing sampled yet. */
KOVA_DEVICE KovaRenderPixel crt_render_pixel_zero() {
  const float4 none = KovaFloat4(0.0f, 0.0f, 0.0f, 0.0f);
  KovaRenderPixel px;
  px.origNX = 0.0f;
  px.origNY = 0.0f;
  px.nx = 0.0f;
  px.ny = 0.0f;
  px.tRaw = 0.0f;
  px.tBase = 0.0f;
  px.badWire = 0.0f;
  px.scaleI = 1;
  px.scale = 1.0f;
  px.quality = 1;
  px.su = 0.0f;
  px.sv = 0.0f;
  px.fx = 0.0f;
  px.fy = 0.0f;
  px.fyScan = 0.0f;
  px.nL = none;
  px.nR = none;
  px.nU = none;
  px.nD = none;
  px.lumNL = 0.0f;
  px.lumNR = 0.0f;
  px.lumNU = 0.0f;
  px.lumND = 0.0f;
  px.isPal = 0;
  px.useNTSC = 0;
  px.patternX = 0.0f;
  px.patternY = 0.0f;
  px.ssScale = 1.0f;
  px.col = KovaFloat4(0.0f, 0.0f, 0.0f, 1.0f);
  px.blueField = none;
  px.blueWeight = 0.0f;
  px.hardTubeMask = 1.0f;
  px.radSq = 0.0f;
  px.focusLoss = 0.0f;
  px.humN = 0.0f;
  px.nRF = 0.0f;
  return px;
}

/* A source read as the pixel's signal carries it: under the blue screen the blue
   field blended in by its weight (the read's alpha kept; a full cover is the
   field itself), else the read. */
KOVA_DEVICE float crt_blue_blend(float source, float field, float w) {
  return (w >= 1.0f) ? field : source * (1.0f - w) + field * w;
}
KOVA_DEVICE float4 crt_under_blue_screen(KovaRenderPixel px, float4 c) {
  if (!(px.blueWeight > 0.0f)) return c;
  return KovaFloat4(crt_blue_blend(c.x, px.blueField.x, px.blueWeight), crt_blue_blend(c.y, px.blueField.y, px.blueWeight),
                    crt_blue_blend(c.z, px.blueField.z, px.blueWeight), c.w);
}

/* The samplers the stages call: sample_bilinear, sample_internal and
   sample_gaussian_q of the pixel's signal. */
KOVA_DEVICE float4 crt_signal_bilinear(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y,
                                       float edgeMode) {
  return crt_under_blue_screen(px, sample_bilinear(f, pitch, w, h, x, y, edgeMode));
}
KOVA_DEVICE float4 crt_signal_internal(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y,
                                       int scale, float edgeMode) {
  return crt_under_blue_screen(px, sample_internal(f, pitch, w, h, x, y, scale, edgeMode));
}
KOVA_DEVICE float4 crt_signal_gaussian(KovaRenderPixel px, KOVA_FRAME_IN f, int pitch, uint w, uint h, float x, float y,
                                       float sigma, int scale, float edgeMode, int quality) {
  return crt_under_blue_screen(px, sample_gaussian_q(f, pitch, w, h, x, y, sigma, scale, edgeMode, quality));
}

/* (R, G, B, A) <-> (Y, I, Q, A). */
KOVA_DEVICE float4 crt_rgb_to_yiq(float4 c) {
  return KovaFloat4(0.299f * c.x + 0.587f * c.y + 0.114f * c.z, 0.596f * c.x - 0.275f * c.y - 0.321f * c.z,
                    0.212f * c.x - 0.523f * c.y + 0.311f * c.z, c.w);
}
KOVA_DEVICE float4 crt_yiq_to_rgb(float4 c) {
  return KovaFloat4(c.x + 0.956f * c.y + 0.621f * c.z, c.x - 0.272f * c.y - 0.647f * c.z,
                    c.x - 1.106f * c.y + 1.703f * c.z, c.w);
}
KOVA_DEVICE float crt_luma709(float4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }
KOVA_DEVICE float crt_luma601(float4 c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

/* Subcarrier cycles per line: PAL's (and SECAM's) or NTSC's subcarrier over its line rate. */
KOVA_DEVICE float crt_subcarrier_cycles_per_line(int isPal) {
  return isPal ? 4433618.75f / 15625.0f : 3579545.0f / 15734.0f;
}

/* (Y, I, Q, A) with the chroma (I, Q) turned by a radians. */
KOVA_DEVICE float4 crt_rotate_chroma(float4 yiq, float a) {
  const float ca = KovaColourCos(a);
  const float sa = KovaColourSin(a);
  return KovaFloat4(yiq.x, yiq.y * ca - yiq.z * sa, yiq.y * sa + yiq.z * ca, yiq.w);
}

/* A block value that names a choice, rounded half away from zero. */
KOVA_DEVICE int crt_round_mode(float v) { return KovaTruncToInt(KovaRoundHalfAway(v)); }

/* The internal resolution's sampler footprint: downsampleScale within 1 ..
   KOVA_DOWNSAMPLE_SCALE_MAX (NaN gives 1), and that rounded. */
KOVA_DEVICE float crt_internal_scale(KOVA_BLOCK p) {
  return KovaMin((float)KOVA_DOWNSAMPLE_SCALE_MAX, KovaMax(1.0f, p.downsampleScale));
}
KOVA_DEVICE int crt_internal_scale_i(KOVA_BLOCK p) {
  const int s = crt_round_mode(crt_internal_scale(p));
  return (s < 1) ? 1 : s;
}
/* The quality rounded and held to 1 Low, 2 Medium, 3 High. */
KOVA_DEVICE int crt_quality_level(KOVA_BLOCK p) {
  const int q = crt_round_mode(p.quality);
  return (q < 1) ? 1 : ((q > 3) ? 3 : q);
}

#endif /* KOVA_RENDER_PIXEL_H */
