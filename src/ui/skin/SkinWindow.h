#pragma once
// The common steps of building a skinned window: its background picture from
// "MAINSCREEN" and, for the windows that have one, its outline from
// "MAINMASK"/"Mask". Buttons come from LoadSkinButton; static texts and
// pictures are drawn on every paint with DrawSkinText and DrawSkinImage.

#include <QImage>
#include <QRegion>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string_view>

class QWidget;

namespace zv {

// skins/ + the value of "MAINSCREEN"/key ("Main", "Main2", ... "Main5"); an
// empty picture when the entry or the file is missing or unreadable.
QImage LoadWindowBackground(std::u16string_view mainscreenKey);
// Its path; empty without the entry.
std::filesystem::path WindowBackgroundPath(std::u16string_view mainscreenKey);

// Gives a skinned window the size of its picture, for good: the window system
// is asked to offer neither resizing nor maximising. Under Wayland the window
// is only sized, as a compositor that shows every window full screen on a
// smaller output (a kiosk shell) ends the connection of a window that insists
// on being larger than it.
void FixWindowSize(QWidget* window, QSize size);

// A window's back buffer: a picture of `size` with the background drawn at
// (0, 0) (transparent black where there is none). Null for an empty size.
QImage BackBufferOver(QSize size, const QImage& background);

// Cuts window to the outline of skins/ + "MAINMASK"/"Mask". When no outline
// results, reports "error" and leaves the window rectangular. Returns whether
// an outline was set.
bool ApplySkinOutline(QWidget* window);

// The same in steps, so the outline can be worked out on another thread while
// the window is built: the mask's path (empty without the entry), the outline
// of a mask file (none when unreadable; safe on any thread), and cutting the
// window to an outline worked out before.
std::filesystem::path SkinOutlinePath();
std::optional<QRegion> LoadSkinOutline(const std::filesystem::path& mask);
// Whether the outline of that mask is at hand without tracing it (kept from an
// earlier start), so no other thread need be started for it.
bool SkinOutlineKept(const std::filesystem::path& mask);
bool ApplyOutline(QWidget* window, const std::optional<QRegion>& outline);

}  // namespace zv
