/*
 * Returns a string literal, so callers must not free it.
 */
namespace kova::host {
const char* HostName() { return "kova-host"; }
}
