// SPDX-License-Identifier: GPL-3.0-or-later
#include "backend/headless/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

using headless::InputScript;

namespace {

// One event as a line of the script format, with the fields as the engine received them.
std::string Describe(const headless::ScriptedEvent& scripted) {
    // Indexed by the numeric value of the event's phase, so the words must stand in the order of
    // the engine's enumerators; a phase added or moved there shifts the names here.
    static const char* const phases[] = {"began", "moved", "stationary", "ended", "canceled"};
    // Reads the converted event rather than the parsed fields, so narrowing and clamping on the
    // way to the engine show up in the text. Only the frame comes from the scripted line itself.
    const engine::InputEvent e = scripted.Event();
    std::ostringstream out;
    out << scripted.frame << ' ';
    switch (e.kind) {
        case engine::InputEvent::Kind::Touch:
            // The stream prints floats with six significant digits, which is why the largest float
            // appears as 3.40282e+38 in the expected lines.
            out << "touch " << e.id << ' ' << phases[static_cast<int>(e.phase)] << ' ' << e.x << ' ' << e.y;
            break;
        case engine::InputEvent::Kind::MouseButton:
            // The button travels in the id field and is printed last even when the script left it
            // out: "5 mouse down 5 6" comes back as "5 mouse down 5 6 0".
            out << "mouse " << (e.down ? "down " : "up ") << e.x << ' ' << e.y << ' ' << e.id;
            break;
        case engine::InputEvent::Kind::MouseMove: out << "mouse move " << e.x << ' ' << e.y; break;
        case engine::InputEvent::Kind::Key:
            // Only the two keys the scripts here use have names; another key prints as "?" and so
            // fails the comparison instead of passing for one of them.
            out << "key " << (e.key == engine::KeyCode::UpArrow ? "Up" : e.key == engine::KeyCode::P ? "P" : "?")
                << (e.down ? " down" : " up");
            break;
        case engine::InputEvent::Kind::Tilt: out << "tilt " << e.x << ' ' << e.y << ' ' << e.z; break;
        case engine::InputEvent::Kind::FocusLost: out << "focus lost"; break;
        case engine::InputEvent::Kind::MouseWheel: out << "wheel " << e.x << ' ' << e.y; break;
        default: out << "other"; break;
    }
    return out.str();
}

// Parses a whole script and describes its events in the order they are stored. A refusal becomes a
// single "refused: " entry, so a failed comparison shows the parser's message instead of just an
// empty list.
std::vector<std::string> Events(const std::string& text) {
    std::string error;
    const auto script = InputScript::Parse(text, error);
    if (!script) return {"refused: " + error};
    std::vector<std::string> lines;
    for (const auto& event : script->events) lines.push_back(Describe(event));
    return lines;
}

// Coordinates are held to the range of a float: 1e50 and even -1e400, too large for a double, end
// at the largest finite float of their sign, while 1e-50 and 1e-400 become 0. Tilt alone is shown
// taking -inf and NaN; for positions the refusal test below expects an error. The last frame
// number, 18446744073709551615, is the largest of 64 bits.
TEST(InputScriptParse, EveryFieldLandsWhereTheLineSaysAndEventsRunInFrameOrder) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> events;
    } cases[] = {
        {"every kind",
         "0 touch 3 began 10 20\n1 touch 3 moved 11 21\n2 touch 3 stationary 12 22\n3 touch 3 ended 13 23\n"
         "4 touch -7 canceled 14 24\n5 mouse down 5 6\n6 mouse up 7 8 1\n7 mouse move 9 10\n8 key Up down\n"
         "9 key P up\n10 tilt 0.5 -0.25 -1\n11 focus lost\n",
         {"0 touch 3 began 10 20", "1 touch 3 moved 11 21", "2 touch 3 stationary 12 22", "3 touch 3 ended 13 23",
          "4 touch -7 canceled 14 24", "5 mouse down 5 6 0", "6 mouse up 7 8 1", "7 mouse move 9 10", "8 key Up down",
          "9 key P up", "10 tilt 0.5 -0.25 -1", "11 focus lost"}},
        {"numbers in every ordinary notation",
         "0 touch 1 began 1e-50 1e50\n0 touch 2 began -0.5 .5\n0 touch +3 began 7. +2E1\n0 mouse move -1e400 1e-400\n"
         "0 touch 2147483647 began 0 0\n0 touch -2147483648 began 0 0\n0 tilt 1e50 -inf NaN\n"
         "18446744073709551615 focus lost\n",
         {"0 touch 1 began 0 3.40282e+38", "0 touch 2 began -0.5 0.5", "0 touch 3 began 7 20",
          "0 mouse move -3.40282e+38 0", "0 touch 2147483647 began 0 0", "0 touch -2147483648 began 0 0",
          "0 tilt 3.40282e+38 -inf nan", "18446744073709551615 focus lost"}},
        {"lines out of frame order",
         "5 key Up down\n1 touch 1 began 1 1\n5 key Up up\n0 focus lost\n1 touch 2 began 2 2\n",
         {"0 focus lost", "1 touch 1 began 1 1", "1 touch 2 began 2 2", "5 key Up down", "5 key Up up"}},
        {"CRLF lines with a blank one and a comment",
         "0 touch 1 began 1 2\r\n\r\n# a note\r\n \t\r\n1 key Up down\r\n2 mouse up 3 4 2\r\n",
         {"0 touch 1 began 1 2", "1 key Up down", "2 mouse up 3 4 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Events(c.text), c.events);
    }
}

// Forty lines alternate between frames 9 and 2, twenty each, so ordering by frame has to move many
// of them while keeping equal frames in file order. A sort that is not stable can pass a list of
// four or five lines by luck, hence the length.
TEST(InputScriptParse, ManyLinesOfAFrameKeepTheirFileOrderWhateverComesBetween) {
    std::string text;
    std::vector<std::string> early, late;
    for (int i = 0; i < 40; ++i) {
        const std::string touch = "touch " + std::to_string(i) + " began " + std::to_string(i) + " 0";
        const int frame = i % 2 == 0 ? 9 : 2;
        text += std::to_string(frame) + " " + touch + "\n";
        (frame == 2 ? early : late).push_back(std::to_string(frame) + " " + touch);
    }
    // Expected order: the odd touches 1, 3, 5 and on in frame 2, then the even ones 0, 2, 4 and on
    // in frame 9.
    early.insert(early.end(), late.begin(), late.end());
    EXPECT_EQ(Events(text), early);
}

TEST(InputScriptParse, AMistakeIsRefusedNamingItsLine) {
    struct Case {
        std::string text;
        int line;
        const char* says;  // in the message
    } cases[] = {
        {"0 touch 4294967297 began 1 1\n", 1, "touch ID"},  // would wrap onto id 1
        {"0 touch 2147483648 began 1 1\n", 1, "touch ID"},
        {"0 touch -2147483649 began 1 1\n", 1, "touch ID"},
        {"0 touch 1.5 began 1 1\n", 1, "touch ID"},
        {"0 touch 0x10 began 1 1\n", 1, "touch ID"},
        {"0 touch +-3 began 1 1\n", 1, "touch ID"},
        {"0 touch 1 began 0x10 5\n", 1, "touch ID PHASE X Y"},
        {"0 touch 1 began 5 0x1p3\n", 1, "touch ID PHASE X Y"},
        {"0 touch 1 began inf 5\n", 1, "touch ID PHASE X Y"},
        {"0 touch 1 began 5 nan\n", 1, "touch ID PHASE X Y"},
        {"0 mouse move -infinity 5\n", 1, "mouse"},
        {"0 touch 1 began 1e 5\n", 1, "touch ID PHASE X Y"},
        {"0 touch 1 began . 5\n", 1, "touch ID PHASE X Y"},
        {"0 touch 1 began 5 1,5\n", 1, "touch ID PHASE X Y"},
        {"0 tilt 0x1p3 0 0\n", 1, "tilt"},
        {"0 mouse down 1 2 0x1\n", 1, "button"},
        {"0x10 focus lost\n", 1, "frame number"},
        {"1e3 focus lost\n", 1, "frame number"},
        {"-1 focus lost\n", 1, "frame number"},
        {"-0 focus lost\n", 1, "frame number"},
        {"18446744073709551616 focus lost\n", 1, "frame number"},
        {"0 focus lost\n\n# note\n \t\n5 touch 1 began 1 1 1\n", 5, "touch ID PHASE X Y"},
        {"0 focus lost\r\n\r\n# note\r\n3 touch 1 wobble 1 1\r\n", 4, "touch phase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error));
        // A search from the end limited to position 0 finds only a match at the very start, so
        // this checks that the message begins with the line number.
        EXPECT_EQ(error.rfind("input script line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The carriage return of a CRLF line belongs to the line ending and must not reach the
        // message.
        EXPECT_EQ(error.find('\r'), std::string::npos) << error;
    }
}

// n lines of one event each in the frame.
std::string Lines(int frame, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += std::to_string(frame) + " focus lost\n";
    return text;
}

// The engine's queue takes so many events between two frames; a click's release lands in the next
// frame, and a scroll under way adds one step to every frame until it ends.
TEST(InputScriptParse, AFrameOverTheQueuesLimitIsRefusedNamingTheFrame) {
    // The count is per frame over the whole script, not per run of lines: 4095 lines of frame 5,
    // three of frame 9 and one more of frame 5 make exactly 4096. Two clicks in frame 2 put two
    // releases into frame 3, leaving room for 4094 lines there; clicks in frame 1 release in frame
    // 2 and leave frame 3 its full 4096. The scroll begun in frame 0 still adds its step in frame
    // 600 but not in 601.
    const std::size_t limit = InputScript::kMaxEventsPerFrame;
    // The expected messages spell out 4097, so a changed limit stops the test here rather than
    // failing case by case.
    ASSERT_EQ(limit, 4096u);
    const std::string click = " click Canvas/Panel/Play\n";
    struct Case {
        const char* what;
        std::string text;
        const char* refused;  // the frame named, or null
    } cases[] = {
        {"at the limit", Lines(0, 2) + Lines(5, limit - 1) + Lines(9, 3) + Lines(5, 1), nullptr},
        {"one over", Lines(0, 2) + Lines(5, limit) + Lines(9, 3) + Lines(5, 1), "frame 5: 4097 events"},
        {"with the releases of the frame before", "2" + click + "2" + click + Lines(3, limit - 2), nullptr},
        {"one over with them", "2" + click + "2" + click + Lines(3, limit - 1), "frame 3: 4097 events"},
        {"releases of a frame further back", "1" + click + "1" + click + Lines(3, limit), nullptr},
        {"a scroll under way", "0 scroll Canvas/View 0.5\n" + Lines(600, limit), "frame 600: 4097 events"},
        {"a scroll over", "0 scroll Canvas/View 0.5\n" + Lines(601, limit), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto script = InputScript::Parse(c.text, error);
        if (!c.refused) {
            EXPECT_TRUE(script) << error;
            continue;
        }
        EXPECT_FALSE(script);
        // This error names a frame where the others name a line, since no single line is at fault.
        EXPECT_EQ(error.rfind(std::string("input script ") + c.refused, 0), 0u) << error;
    }
}

// What the toy prints must not drive the terminal, nor end early at a NUL and pass a bad line off as a good one.
TEST(InputScriptParse, ARefusedLineIsQuotedWithItsControlBytesEscaped) {
    // The first line is built with an explicit length, 12 characters, the NUL and 4 more, because
    // a plain literal would end at the NUL. A backslash typed in the script is doubled in the
    // quote, so the text \x1b cannot be mistaken for an escaped ESC byte.
    struct Case {
        std::string line;
        std::string quoted;
    } cases[] = {
        {std::string("0 focus lost\0junk", 17), "\"0 focus lost\\x00junk\""},
        {"0 key \x1b]0;pwned\x07 down", "\"0 key \\x1b]0;pwned\\x07 down\""},
        {"0 touch 1 \x1b[2J 1 1", "\"0 touch 1 \\x1b[2J 1 1\""},
        {"0 key \\x1b\xc3\xa9\x9b up", "\"0 key \\\\x1b\\xc3\\xa9\\x9b up\""},
        {"0 tilt 1\t2\v3\f4", "\"0 tilt 1\\x092\\x0b3\\x0c4\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        std::string error;
        // The comment in front makes the bad line the second, and the CRLF after it must not show
        // up in the quote.
        EXPECT_FALSE(InputScript::Parse("# first\n" + c.line + "\r\n", error));
        EXPECT_EQ(error.rfind("input script line 2: ", 0), 0u) << error;
        // The quote has to be the last thing in the message: the 2 skips the colon and space
        // before it, and what follows must be exactly as long as the quote.
        EXPECT_EQ(error.size() - c.quoted.size(), error.rfind(": " + c.quoted) + 2) << error;
        // Bytes from 0x80 up fail whether char is signed or not: as negative values they miss the
        // lower bound, as positive ones the upper.
        for (const char byte : error) EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << error;
    }
}

TEST(InputScriptLoad, OnlyARegularFileOfASaneSizeIsRead) {
    testing_support::TempFolder folder;
    const auto good = folder.Path() / "good.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is loaded or resized.
    std::ofstream(good) << "0 focus lost\n";
    const auto large = folder.Path() / "large.txt";
    std::ofstream(large) << "0 focus lost\n";
    // One byte over the limit, with a valid first line, so that only the size can be the reason
    // for refusing it.
    std::filesystem::resize_file(large, InputScript::kMaxBytes + 1);  // sparse: no disk is used

    std::string error;
    const auto script = InputScript::Load(good.string(), error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->events.size(), 1u);

    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {folder.String(), "not a regular file"},
        {"/dev/null", "not a regular file"},  // (the endless /dev/zero is tried on the toy, under a memory limit)
        {large.string(), "larger than 64 MB"},
        {(folder.Path() / "missing.txt").string(), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The string is shared by all cases; clearing it keeps an earlier message from satisfying
        // the checks below.
        error.clear();
        EXPECT_FALSE(InputScript::Load(c.path, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

}  // namespace
