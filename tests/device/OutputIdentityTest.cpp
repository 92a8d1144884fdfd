/*
 * Tests the helper's naming and routing rules. OutputPointerName appends a fixed suffix to the
 * source device's name and shortens the name part so the result fits kOutputNameMaxBytes.
 * IsHelperOutputName must recognise every name built this way. ParseMouseDpi reads a list of
 * resolutions. FrameRouter splits each engine frame between a pointer sink and a keyboard sink.
 * RecordingSink turns each frame into text so that the tests can compare plain strings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/DeviceHelperLoop.h"
#include "platform/EvdevDevices.h"

namespace zv {
namespace {

TEST(HelperOutputName, CarriesTheSourceNameAndKeepsTheSuffixWhenCut) {
    // 100 bytes must shrink to the 65 that fit, with the suffix kept whole.
    const std::string longAscii(100, 'm');
    // 65 bytes of name fit before the 14-byte suffix; "é" is two bytes.
    const std::string accentAtCut = std::string(64, 'a') + "\xC3\xA9" + "tail";
    // The accent case cuts back to 64 bytes rather than split a two-byte character; 65 plain bytes
    // fit exactly and stay unchanged; an empty source still gets the suffix with its leading
    // space.
    const struct {
        std::string source;
        std::string output;
    } cases[] = {
        {"Gaming Mouse", "Gaming Mouse (ZurideVizav)"},
        {"", " (ZurideVizav)"},
        {longAscii, std::string(65, 'm') + " (ZurideVizav)"},
        {accentAtCut, std::string(64, 'a') + " (ZurideVizav)"},
        {std::string(65, 'b'), std::string(65, 'b') + " (ZurideVizav)"},
    };
    for (const auto& c : cases) {
        const std::string name = OutputPointerName(c.source);
        EXPECT_EQ(name, c.output) << c.source;
        // The longest expected outputs are 65 + 14 = 79 bytes, so the limit is at least that.
        EXPECT_LE(name.size(), kOutputNameMaxBytes);
        // This includes the empty source's " (suffix)" result, which must read back as the
        // helper's own even though the bare suffix without a space does not (see the next test).
        EXPECT_TRUE(IsHelperOutputName(name)) << name;
    }
}

TEST(HelperOutputName, TellsTheHelpersOwnDevicesFromMice) {
    // The suffix counts only at the very end, the keyboard name only as an exact match, and a name
    // that is only the suffix with no leading space is rejected.
    const std::tuple<std::string, bool> cases[] = {
        {"Logi Mouse (ZurideVizav)", true},
        {"ZurideVizav helper keyboard", true},
        {"ZurideVizav helper keyboard 2", false},
        {"Mouse (ZurideVizav) receiver", false},
        {"(ZurideVizav)", false},
        {"Plain Mouse", false},
    };
    for (const auto& [name, own] : cases) {
        EXPECT_EQ(IsHelperOutputName(name), own) << name;
    }
}

TEST(HelperMouseDpi, TakesTheStarredOrOnlyResolution) {
    // A lone value is taken with or without "@rate" and surrounding spaces; among several values
    // only the starred one counts ("400 *800 1600@1000" gives 800). Several values without a star,
    // an empty string, a non-number, a sign or trailing letters all give no value.
    const std::tuple<std::string, std::optional<int>> cases[] = {
        {"800@125", 800},          {"1000", 1000},
        {" 1200  ", 1200},         {"400 *800 1600@1000", 800},
        {"*400@125 800@125", 400}, {"400 800", std::nullopt},  // no default named
        {"", std::nullopt},        {"*abc", std::nullopt},
        {"-800", std::nullopt},    {"800x", std::nullopt},
    };
    for (const auto& [text, dpi] : cases) {
        EXPECT_EQ(ParseMouseDpi(text), dpi) << '"' << text << '"';
    }
}

// Records what reaches a device: one string per frame ended, and in `sent`
// (shared by the sinks of a test) each frame with the sink's name as it is
// sent.
class RecordingSink : public FrameSink {
  public:
    // With no `sent` list, frames are recorded only in `frames` and Send forwards nothing.
    explicit RecordingSink(std::vector<std::string>* sent = nullptr, std::string name = {})
        : sent_(sent), name_(std::move(name)) {}
    void Add(uint16_t type, uint16_t code, int32_t value) override {
        // Each event becomes "type:code=value ", so a left-button press reads "1:272=1 ".
        pending_ += std::to_string(type) + ":" + std::to_string(code) + "=" + std::to_string(value) + " ";
    }
    void Flush() override {
        // A report with nothing pending for this sink ends no frame, which is why the pointer
        // records nothing for a frame of keys only.
        if (!pending_.empty()) {
            frames.push_back(pending_);
            ended_.push_back(pending_);
            pending_.clear();
        }
    }
    // Moves each ended frame, in order and tagged with name_, to the shared list; the frames are
    // cleared even when there is no list.
    void Send() override {
        for (const std::string& frame : ended_) {
            if (sent_) {
                sent_->push_back(name_ + " " + frame);
            }
        }
        ended_.clear();
    }
    std::vector<std::string> frames;

  private:
    std::vector<std::string>* sent_;
    std::string name_;
    // Events of the frame being built, until Flush.
    std::string pending_;
    // Frames already ended but not yet sent.
    std::vector<std::string> ended_;
};

TEST(HelperFrameRouter, KeysGoToTheKeyboardAndPointerEventsToThePointerEachInItsOwnFrame) {
    RecordingSink pointer;
    RecordingSink keyboard;
    FrameRouter router(pointer, keyboard);
    // One engine frame holding motion, a pointer button and a key.
    router.Emit(EV_REL, REL_X, 3);
    router.Emit(EV_KEY, KEY_A, 1);
    router.Emit(EV_KEY, BTN_LEFT, 1);
    router.Emit(EV_SYN, SYN_REPORT, 0);
    // A frame of keys only leaves the pointer alone.
    router.Emit(EV_KEY, KEY_A, 0);
    router.Emit(EV_SYN, SYN_REPORT, 0);
    // The first engine frame splits: motion and BTN_LEFT go to the pointer and KEY_A goes to the
    // keyboard; the second frame reaches only the keyboard.
    EXPECT_EQ(pointer.frames, (std::vector<std::string>{"2:0=3 1:272=1 "}));
    EXPECT_EQ(keyboard.frames, (std::vector<std::string>{"1:30=1 ", "1:30=0 "}));

    // Frames wait to be sent together, but never past a frame of the other
    // device: a key pressed before a click reaches the desktop first.
    std::vector<std::string> sent;
    RecordingSink p(&sent, "pointer");
    RecordingSink k(&sent, "keyboard");
    FrameRouter r(p, k);
    // Device order per frame: pointer, pointer, keyboard, pointer (button), pointer.
    for (const auto& [type, code] :
         {std::pair{EV_REL, REL_X}, std::pair{EV_REL, REL_Y}, std::pair{EV_KEY, KEY_LEFTSHIFT},
          std::pair{EV_KEY, BTN_LEFT}, std::pair{EV_REL, REL_X}}) {
        r.Emit(type, code, 1);
        r.Emit(EV_SYN, SYN_REPORT, 0);
    }
    // The keyboard frame pushed out the two pointer frames before it, and the button frame pushed
    // out the keyboard frame; the last two pointer frames still wait.
    EXPECT_EQ(sent, (std::vector<std::string>{"pointer 2:0=1 ", "pointer 2:1=1 ", "keyboard 1:42=1 "}));
    r.Send();
    // Send releases the two waiting frames: 3 + 2 = 5, the last being the final motion.
    EXPECT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent.back(), "pointer 2:0=1 ");

    // Key codes, high ones included, go to the keyboard; each listed button code from BTN_MISC up
    // to BTN_TRIGGER_HAPPY goes to the pointer.
    const std::tuple<uint16_t, bool> codes[] = {
        {KEY_ESC, false}, {KEY_VOLUMEUP, false}, {KEY_MACRO1, false},
        {KEY_OK, false},  {BTN_MISC, true},      {BTN_LEFT, true},
        {BTN_TASK, true}, {BTN_GEAR_UP, true},   {BTN_TRIGGER_HAPPY, true},
    };
    for (const auto& [code, onPointer] : codes) {
        RecordingSink p;
        RecordingSink k;
        FrameRouter r(p, k);
        r.Emit(EV_KEY, code, 1);
        r.Emit(EV_SYN, SYN_REPORT, 0);
        EXPECT_EQ(p.frames.size(), onPointer ? 1u : 0u) << code;
        EXPECT_EQ(k.frames.size(), onPointer ? 0u : 1u) << code;
    }
}

}  // namespace
}  // namespace zv
