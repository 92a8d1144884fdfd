/*
 * Function-local static map, built on first call, so registrations from any file's static
 * initialiser find it ready.
 */
#include "WindowRenderers.h"

namespace zv {

std::map<std::string, WindowRenderer>& WindowRenderers() {
    static std::map<std::string, WindowRenderer> renderers;
    return renderers;
}

}  // namespace zv
