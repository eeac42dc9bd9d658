/*
 * Holds the effect's web addresses in one constant record built on first use.
 */
#include "shell/EffectIdentity.h"

namespace kova {

const LinkSettings& Links() {
  static const LinkSettings links{
      "https://ombrel.studio/kova",
      "https://ombrel.studio",
      "https://ombrel.studio/support",
  };
  return links;
}

}  // namespace kova
