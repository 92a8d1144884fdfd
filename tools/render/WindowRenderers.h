#pragma once
// The windows `zuridevizav-render window NAME [OPTION...] OUT.png` can draw.
// Each window's renderer lives in a file of its own and registers itself with
// a static WindowRendererRegistration, so adding a window touches no shared
// file. main() has set the program folder, the skin file of the chosen
// language (--lang En|Cs) and the skin font before a renderer runs; the
// renderer reads the user's settings from $XDG_CONFIG_HOME (defaults when
// there are none) and never writes them.

#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zv {

struct WindowRenderer {
    // One line for the usage text, e.g. "main --page buttons|sensitivity|lighting".
    std::string usage;
    // Draws the window with the options that followed NAME (OUT.png and --lang
    // removed). A null image with `error` set reports bad options or a failure.
    std::function<QImage(const std::vector<std::string>& options, std::string& error)> render;
};

std::map<std::string, WindowRenderer>& WindowRenderers();

struct WindowRendererRegistration {
    WindowRendererRegistration(const std::string& name, WindowRenderer renderer) {
        WindowRenderers()[name] = std::move(renderer);
    }
};

}  // namespace zv
