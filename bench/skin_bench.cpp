// Skin engine speed: window outline from a mask (runs in batches versus one
// rectangle per pixel), tinting a window-sized swatch template, and a full
// repaint of a skinned button.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/SkinButton.h"
#include "ui/skin/SkinImage.h"

namespace {

// A 1200 x 700 window outline: rounded corners, a wavy lower edge, notches
// and round holes, so most rows hold several runs.
const QImage& WindowMask() {
    // The lambda runs once, on the first call, so the mask is built outside every timed loop and
    // each benchmark reads the same image.
    static const QImage mask = [] {
        // Outside pixels stay white and the shape is filled black; the per-pixel baseline counts
        // any pixel that is not exactly white as inside.
        QImage image(1200, 700, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // With antialiasing off, every pixel is pure black or pure white. Grey edge pixels would
        // otherwise count as inside in the per-pixel test.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPainterPath shape;
        shape.moveTo(40, 0);
        shape.lineTo(1160, 0);
        shape.quadTo(1200, 0, 1200, 40);
        // The lower edge runs right to left from x = 1200 to 0 in steps of 10. Its y is 640 +
        // 30·sin(x/37), so it stays between 610 and 670.
        for (int x = 1200; x >= 0; x -= 10) {
            shape.lineTo(x, 640 + 30 * std::sin(x / 37.0));
        }
        shape.lineTo(0, 40);
        shape.quadTo(0, 0, 40, 0);
        p.fillPath(shape, Qt::black);
        // Holes are painted white with no pen, so no black outline ring is added around them.
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 24; ++i) {
            // There are 24 circles of radius 18. Their centres step 47 px across, and their y
            // cycles 200, 270, 340, 410, 480 through i % 5.
            p.drawEllipse(QPoint(60 + i * 47, 200 + (i % 5) * 70), 18, 18);
            // Each notch is 6 px wide and starts at the top edge. Its height cycles 12, 21, 30, 39
            // through i % 4.
            p.drawRect(i * 50, 0, 6, 12 + (i % 4) * 9);
        }
        return image;
    }();
    return mask;
}

void BM_RegionFromMask(benchmark::State& state) {
    const QImage& mask = WindowMask();
    size_t rects = 0;
    for (auto _ : state) {
        const std::optional<QRegion> region = zv::RegionFromMask(mask);
        // Only the last iteration's count survives, and it is reported as the "rects" counter.
        rects = size_t(region->rectCount());
        benchmark::DoNotOptimize(rects);
    }
    state.counters["rects"] = double(rects);
}
BENCHMARK(BM_RegionFromMask)->Unit(benchmark::kMillisecond);

// The baseline unites one 1 × 1 rectangle per inside pixel, so the region is rebuilt on every
// addition.
void BM_RegionPerPixel(benchmark::State& state) {
    const QImage& mask = WindowMask();
    for (auto _ : state) {
        QRegion region;
        for (int y = 0; y < mask.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < mask.width(); ++x) {
                // The mask keeps the low 24 bits and ignores the alpha byte of the RGB32 pixel.
                if ((row[x] & 0xFFFFFF) != 0xFFFFFF) {
                    region += QRect(x, y, 1, 1);
                }
            }
        }
        benchmark::DoNotOptimize(region.rectCount());
    }
}
// Three fixed iterations, because each one unites hundreds of thousands of single-pixel
// rectangles.
BENCHMARK(BM_RegionPerPixel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TintSwatchTemplate(benchmark::State& state) {
    // Every channel, including alpha, gets the same value, so each pixel stays valid
    // premultiplied. For example, x = 3, y = 5 gives 3 ^ 5 = 6, which is 0x06060606.
    QImage shape(1200, 700, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shape.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(shape.scanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            const uint32_t i = uint32_t((x ^ y) & 0xFF);
            row[x] = (i << 24) | (i << 16) | (i << 8) | i;
        }
    }
    zv::ColorSwatchButton swatch;
    swatch.resize(1200, 700);
    // The same image serves as all four looks and as the tint target, over the whole window-sized
    // rectangle.
    swatch.SetImages(shape, shape, shape, shape, {0, 0, 1200, 700});
    swatch.SetTintTargets(shape, {0, 0, 1200, 700});
    uint8_t c = 0;
    for (auto _ : state) {
        // c wraps at 256, so any 256 consecutive calls each ask for a different colour.
        swatch.Tint(c, uint8_t(255 - c), 128);
        ++c;
    }
}
BENCHMARK(BM_TintSwatchTemplate)->Unit(benchmark::kMillisecond);

void BM_ButtonRepaint(benchmark::State& state) {
    QWidget window;
    window.resize(300, 100);
    QImage page(300, 100, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(30, 32, 36));
    // The parent window owns and deletes the button.
    auto* button = new zv::SkinButton(&window);
    button->setGeometry(20, 20, 150, 40);
    QImage pictures[4];
    const QColor colours[4] = {QColor(60, 64, 72, 230), QColor(90, 96, 108, 230), QColor(255, 103, 97, 240),
                               QColor(40, 40, 40, 200)};
    for (int i = 0; i < 4; ++i) {
        pictures[i] = QImage(150, 40, QImage::Format_ARGB32_Premultiplied);
        pictures[i].fill(colours[i]);
    }
    button->SetBackground(page, {20, 20, 170, 60});
    button->SetImages(pictures[0], pictures[1], pictures[2], pictures[3], {0, 0, 150, 40});
    QImage icon(22, 22, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(255, 255, 255, 200));
    button->SetIcon(icon, icon, icon, {0, 9, 22, 31});
    button->SetTextColours(qRgb(208, 208, 208), qRgb(255, 255, 255));
    button->SetText(QStringLiteral("Import"), 0, -1);
    // Showing the window and processing events lets the first paint happen before timing starts.
    window.show();
    QCoreApplication::processEvents();
    bool hover = false;
    for (auto _ : state) {
        // Hover flips on every iteration, so each repaint draws the other look.
        button->SetHoverLook(hover = !hover);
        button->repaint();
    }
}
BENCHMARK(BM_ButtonRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // A platform the user set is kept; otherwise offscreen lets the benchmarks run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // QApplication takes its own options out of argc/argv first, then the benchmark library parses
    // the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
