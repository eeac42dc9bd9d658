// Every optional stage on, strongly: S-Video with dynamic focus and astigmatism,
// persistence, the screen mask, the camera, signal faults, glitches, sync
// failures, signal degradation, circuit bending and the tube physics. The
// heaviest frame the benchmarks render, and one of the reference pictures.
#pragma once

namespace kova::host {

inline constexpr const char* kHeavySettings[] = {
    "75=3",   "78=60",  "79=50",  "26=50",  "28=30",  "39=40",  "41=50",  "42=50",  "43=40",  "46=40",
    "47=40",  "52=10",  "59=1",   "60=200", "61=200", "62=200", "63=30",  "64=20",  "67=10",  "68=10",
    "70=20",  "71=10",  "72=10",  "73=1",   "76=2",   "77=2",   "80=40",  "81=80",  "82=30",  "83=1",
    "85=1",   "87=1",   "90=1",   "91=2",   "93=1",   "94=1",   "96=20",  "100=5",  "106=3",  "107=30",
    "117=30", "119=30", "122=1",  "128=30", "130=20", "131=5000", "135=30", "137=50", "138=50", "139=20",
    "143=30", "144=30", "145=30", "150=5",  "153=0.5", "154=30", "156=30", "159=30", "164=30", "167=30",
    "170=30", "172=5",  "176=30", "177=30", "180=1",  "181=10", "182=30", "186=5",  "187=30", "188=10",
    "189=10", "190=30", "207=30", "208=30", "209=30", "210=30", "211=30", "212=30", "213=30", "214=30",
    "215=30", "216=30",
};

}  // namespace kova::host
