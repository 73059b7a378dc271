// Bad input: one line on standard error naming what is wrong, exit status 2, nothing on
// standard output and no file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/png-bytes.h"
#include "tests/cli/png-io.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

// The exit status expected for every refusal, including output that cannot be written.
constexpr int kBadInput = 2;

struct BadInput {
  // Becomes the last part of the test's name, so it must be unique and use only letters, digits
  // and underscores.
  const char* name;
  std::vector<std::string> args;
  const char* says;  // a part of the message
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

const BadInput kBadInputs[] = {
    {"unknown_command", {"paint"}, "unknown command 'paint'"},
    {"mistyped_command", {"rendr", "rgb"}, "unknown command 'rendr'; did you mean render?"},
    {"mistyped_effect", {"render", "swril"}, "unknown effect 'swril'; did you mean swirl?"},
    {"mistyped_option", {"render", "rgb", "--frmaes", "3"}, "unknown option --frmaes; did you mean --frames?"},
    {"mistyped_option_with_value", {"render", "rgb", "--frmaes=3"}, "unknown option --frmaes; did you mean --frames?"},
    {"flag_given_a_value", {"render", "rgb", "--planes=1"}, "--planes takes no value"},
    {"bad_value_after_equals", {"render", "rgb", "--frames=three"}, "--frames: 'three' is not an integer"},
    {"version_with_arguments", {"--version", "rgb"}, "usage: tessera --version"},
    {"strict_unknown_property", {"render", "swirl", "--strict", "--props", "[#degress: 90]"},
     "#degress is not a property of swirl; did you mean #degrees?"},
    {"strict_wrong_type", {"render", "swirl", "--props", "[#degrees: \"ninety\"]", "--strict"},
     "#degrees takes an integer, not the string \"ninety\""},
    {"strict_unknown_symbol", {"render", "swirl", "--strict", "--props@2", "[#animMode: #pendlum]", "--frames", "2"},
     "#pendlum is not a value of #animMode for swirl; did you mean #pendulum?"},
    {"strict_mistyped_function", {"render", "rotate", "--strict", "--call", "GetAngel()"},
     "GetAngel is not a function of rotate; did you mean GetAngle?"},
    {"call_sprite_without_effect", {"render", "magnify", "--call", "SetMagPoint(sprite, 10, 20)"},
     "after the sprite comes the effect's symbol"},
    {"call_for_another_effect", {"render", "magnify", "--call", "SetMagPoint(sprite 1, #swirl, 10, 20)"},
     "--call names #swirl, but the effect is magnify"},
    {"list_with_arguments", {"list", "rgb"}, "usage: tessera list"},
    {"params_without_effect", {"params"}, "usage: tessera params EFFECT"},
    {"params_unknown_effect", {"params", "sepia"}, "unknown effect 'sepia'"},
    {"help_unknown_effect", {"help", "sepia"}, "unknown effect 'sepia'"},
    {"demo_two_folders", {"demo", "a", "b"}, "usage: tessera demo"},
    {"render_without_effect", {"render", "--frames", "2"}, "name an effect"},
    {"render_unknown_effect", {"render", "sepia"}, "unknown effect 'sepia'"},
    {"render_two_effects", {"render", "rgb", "hsb"}, "one effect at a time"},
    {"unknown_option", {"render", "rgb", "--colour"}, "unknown option --colour"},
    {"missing_value", {"render", "rgb", "--frames"}, "--frames needs a value"},
    {"frames_zero", {"render", "rgb", "--frames", "0"}, "--frames: '0' is not an integer from 1"},
    {"frames_word", {"render", "rgb", "--frames", "ten"}, "--frames: 'ten'"},
    {"frames_trailing", {"render", "rgb", "--frames", "3x"}, "--frames: '3x'"},
    {"frames_twice", {"render", "rgb", "--frames", "2", "--frames", "3"}, "--frames is given twice"},
    {"depth_twelve", {"render", "rgb", "--depth", "12"}, "not 8, 16, 24 or 32"},
    {"blend_too_high", {"render", "rgb", "--blend", "256"}, "--blend: '256'"},
    {"clip_too_large", {"render", "rgb", "--clip", "4294967296"}, "--clip"},
    {"background_short", {"render", "rgb", "--background", "12345"}, "not a colour RRGGBB"},
    {"background_not_hex", {"render", "rgb", "--background", "12345g"}, "not a colour RRGGBB"},
    {"stage_size_zero", {"render", "rgb", "--stage-size", "0x5"}, "--stage-size width"},
    {"stage_size_one_number", {"render", "rgb", "--stage-size", "5"}, "not a size WxH"},
    {"stage_size_huge", {"render", "rgb", "--stage-size", "100000x4"}, "--stage-size width"},
    {"update_three_edges", {"render", "rgb", "--update", "1,2,3"}, "not a rectangle L,T,R,B"},
    {"props_unclosed", {"render", "rgb", "--props", "[#redShift: 40"}, "column 15"},
    {"props_bad_token", {"render", "rgb", "--props", "[#redShift: 4$]"}, "column"},
    {"props_not_a_list", {"render", "rgb", "--props", "40"}, "expected a property list"},
    {"call_unclosed", {"render", "rgb", "--call", "GetAngle("}, "--call: column"},
    {"frame_zero", {"render", "rgb", "--props@0", "[:]"}, "--props: '0'"},
    {"frame_word", {"render", "rgb", "--stop@two"}, "--stop: 'two'"},
    {"frame_past_the_end", {"render", "rgb", "--frames", "2", "--resume@3"}, "past the last frame"},
    {"untimed_option_with_frame", {"render", "rgb", "--frames@2", "3"}, "--frames takes no @N"},
    {"sprite_missing", {"render", "rgb", "--sprite", "missing.png"}, "cannot read missing.png"},
    {"sprite_not_png", {"render", "rgb", "--sprite", "notes.txt"}, "notes.txt is not a PNG image"},
    {"stage_missing", {"render", "rgb", "--stage", "missing.png"}, "cannot read missing.png"},
    {"stage_and_size", {"render", "rgb", "--stage", "sprite.png", "--stage-size", "4x4"}, "give one of them"},
    {"stage_and_background", {"render", "rgb", "--stage", "sprite.png", "--background", "000000"}, "--background"},
    {"palette_missing", {"render", "rgb", "--palette", "missing.txt"}, "cannot read missing.txt"},
    {"palette_short", {"render", "rgb", "--palette", "short.txt"}, "255 colours, expected 256"},
    {"palette_out_of_range", {"render", "rgb", "--palette", "bright.txt"}, "bright.txt line 3"},
    {"out_jpeg", {"render", "rgb", "--out", "frame-%03d.jpg"}, "name a .png pattern"},
    {"out_string_conversion", {"render", "rgb", "--out", "frame-%s.png"}, "%d, %Nd or %0Nd"},
    {"out_two_numbers", {"render", "rgb", "--out", "%d-%d.png"}, "not two"},
    {"out_one_name_many_frames", {"render", "rgb", "--frames", "3", "--out", "one.png"}, "3 frames need a %d"},
    {"out_gif_with_number", {"render", "rgb", "--out", "a%d.gif"}, "takes no %d"},
    {"out_folder_missing", {"render", "rgb", "--out", "nowhere/f%03d.png"}, "cannot write nowhere/f001.png"},
    {"sprite_reserved_deflate_block", {"render", "rgb", "--sprite", "deflate-3.png"},
     "deflate-3.png: the image data is corrupt"},
    {"stage_reserved_deflate_block", {"render", "rgb", "--stage", "deflate-3.png"},
     "deflate-3.png: the image data is corrupt"},
    {"sprite_endless_chunk", {"render", "rgb", "--sprite", "endless.png"},
     "endless.png: the IDAT chunk at byte 33 declares 4294967295 bytes"},
    {"stage_endless_chunk", {"render", "rgb", "--stage", "endless.png"}, "endless.png: the IDAT chunk at byte 33"},
    {"sprite_without_end", {"render", "rgb", "--sprite", "no-end.png"}, "no-end.png is cut short: no IEND chunk"},
    {"sprite_bad_crc", {"render", "rgb", "--sprite", "bad-crc.png"},
     "bad-crc.png is damaged: the IDAT chunk at byte 33 fails its CRC"},
    {"sprite_cut_short", {"render", "rgb", "--sprite", "cut.png"},
     "cut.png is cut short: the IDAT chunk at byte 33 runs past the end of the file"},
    {"sprite_empty", {"render", "rgb", "--sprite", "empty.png"}, "empty.png is not a PNG image"},
    {"sprite_largest_header", {"render", "rgb", "--sprite", "huge.png"},
     "huge.png is 65535x65535, larger than 16384 pixels on a side"},
    {"sprite_beyond_memory_limit", {"render", "rgb", "--sprite", "8192.png"},
     "8192.png is 8192x8192: a run with it needs about 1.5 GiB, more than the memory limit of 1 GiB"},
    {"stage_beyond_lowered_limit", {"render", "rgb", "--stage", "256.png", "--memory-limit", "1M"},
     "256.png is 256x256: a run with it needs about 1.5 MiB, more than the memory limit of 1 MiB"},
    {"sprite_folder", {"render", "rgb", "--sprite", "folder"}, "cannot read folder: it is a folder"},
    {"stage_folder", {"render", "rgb", "--stage", "folder"}, "cannot read folder: it is a folder"},
    {"palette_folder", {"render", "rgb", "--palette", "folder"}, "cannot read folder: it is a folder"},
    {"palette_too_large", {"render", "rgb", "--palette", "long.txt"}, "cannot read long.txt: it is larger than 16 KiB"},
    {"sprite_endless_device", {"render", "rgb", "--sprite", "/dev/zero"}, "/dev/zero is not a PNG image"},
    {"palette_endless_device", {"render", "rgb", "--palette", "/dev/zero"}, "larger than 16 KiB"},
    {"stage_size_beyond_memory_limit", {"render", "rgb", "--stage-size", "16384x16384"},
     "--stage-size 16384x16384: a run with it needs about 6 GiB, more than the memory limit of 1 GiB"},
    {"memory_limit_word", {"render", "rgb", "--memory-limit", "lots"}, "--memory-limit: 'lots' is not a size"},
    {"memory_limit_too_small", {"render", "rgb", "--memory-limit", "64K"}, "at least 1 MiB"},
    {"out_webp_with_number", {"render", "rgb", "--out", "a%d.WebP"}, "takes no %d"},
    {"out_is_the_sprite", {"render", "rgb", "--sprite", "sprite.png", "--out", "sprite.png"}, "is the input sprite.png"},
    {"out_is_the_stage", {"render", "rgb", "--stage", "sprite.png", "--out", "./sprite.png"}, "is the input sprite.png"},
    {"out_is_the_palette", {"render", "rgb", "--palette", "palette.png", "--depth", "8", "--out", "palette.png"},
     "is the input palette.png"},
    {"out_is_a_folder", {"render", "rgb", "--out", "taken.png"}, "taken.png: it is a folder"},
    {"out_frame_is_a_folder", {"render", "rgb", "--frames", "2", "--out", "taken%d.png"}, "cannot write taken2.png"},
    {"planes_of_a_colour_effect", {"render", "rgb", "--planes"}, "rgb draws no planes"},
    {"background_none_with_stage", {"render", "rgb", "--stage", "sprite.png", "--background", "none"}, "--background"},
    {"background_none_with_planes", {"render", "swirl", "--background", "none", "--planes"}, "do not apply"},
    {"background_none_with_blend", {"render", "rgb", "--background", "none", "--blend", "9"}, "do not apply"},
    {"fps_zero", {"render", "rgb", "--fps", "0", "--out", "a.gif"}, "--fps: '0'"},
    {"fps_too_high", {"render", "rgb", "--fps", "101", "--out", "a.gif"}, "--fps: '101'"},
    {"fps_and_delay", {"render", "rgb", "--fps", "10", "--delay", "40", "--out", "a.webp"}, "give one of them"},
    {"delay_zero", {"render", "rgb", "--delay", "0", "--out", "a.webp"}, "--delay: '0'"},
    {"loop_negative", {"render", "rgb", "--loop", "-1", "--out", "a.webp"}, "--loop: '-1'"},
    {"loop_too_many", {"render", "rgb", "--loop", "65536", "--out", "a.gif"}, "--loop: '65536'"},
    {"fps_for_png_frames", {"render", "rgb", "--fps", "10"}, "time an animation"},
    {"progress_and_quiet", {"render", "rgb", "--progress", "--quiet"}, "give one of them"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {
 protected:
  void SetUp() override {
    Png sprite;
    sprite.width = sprite.height = 2;
    sprite.rgba.assign(16, 200);
    ASSERT_TRUE(WritePng(folder.File("sprite.png"), sprite, 4));
    std::ofstream(folder.File("notes.txt")) << "not an image\n";
    std::ofstream shortPalette(folder.File("short.txt"));
    for (int i = 0; i < 255; ++i) shortPalette << i << " " << i << " " << i << "\n";
    std::ofstream palette(folder.File("palette.png"));  // a palette file under an image's name
    for (int i = 0; i < 256; ++i) palette << i << " " << i << " " << i << "\n";
    std::ofstream(folder.File("bright.txt")) << "0 0 0\n1 1 1\n256 0 0\n";
    WriteBytes(folder.File("deflate-3.png"), PngWithReservedDeflateBlock());
    WriteBytes(folder.File("endless.png"), PngWithEndlessChunk());
    WriteBytes(folder.File("no-end.png"), PngWithoutEnd());
    WriteBytes(folder.File("bad-crc.png"), PngWithBadCrc());
    WriteBytes(folder.File("cut.png"), PngCutShort());
    WriteBytes(folder.File("empty.png"), {});
    WriteBytes(folder.File("huge.png"), PngOfSize(65535, 65535));
    WriteBytes(folder.File("8192.png"), PngOfSize(8192, 8192));
    WriteBytes(folder.File("256.png"), PngOfSize(256, 256));
    std::filesystem::create_directory(folder.Path() / "folder");
    std::ofstream longPalette(folder.File("long.txt"));
    for (int i = 0; i < 256; ++i) longPalette << "# colour " << i << ": " << std::string(64, '-') << "\n0 0 0\n";
    std::filesystem::create_directory(folder.File("taken.png"));
    std::filesystem::create_directory(folder.File("taken2.png"));
    before = folder.Names();
  }

  ScratchFolder folder;
  std::vector<std::string> before;
};

TEST_P(BadInputs, OneLineExitTwoNothingWritten) {
  const BadInput& c = GetParam();
  // The run is given the scratch folder, which is where relative names such as sprite.png and
  // nowhere/ are meant to be looked up.
  const ToolRun run = RunTessera(c.args, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> lines = run.ErrLines();
  // An ASSERT, because the checks below read lines[0], which does not exist if nothing was
  // printed.
  ASSERT_EQ(lines.size(), 1u) << run.err;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(lines[0].rfind("tessera: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  // Catches files that were added and files that were removed. It compares names only, not
  // contents.
  EXPECT_EQ(folder.Names(), before);
}

// Names each test after its row, as in Tool/BadInputs.OneLineExitTwoNothingWritten/frames_zero.
INSTANTIATE_TEST_SUITE_P(Tool, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// A write that fails after other frames were written takes those frames away again.
TEST(BadOutput, FramesWrittenBeforeAFailedWriteAreRemoved) {
  ScratchFolder folder;
  // Only folder 1 exists. Frame 1 can be written to 1/frame.png, then frame 2 fails because there
  // is no folder 2, so the failure comes after a success.
  std::filesystem::create_directory(folder.Path() / "1");
  const ToolRun run = RunTessera({"render", "rgb", "--frames", "2", "--out", "%d/frame.png"}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_NE(run.err.find("cannot write 2/frame.png"), std::string::npos) << run.err;
  // The folder itself must survive: is_empty throws when the path is gone, and that fails the test
  // too.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "1"));
}

// A demo folder that cannot be made leaves nothing.
TEST(BadOutput, DemoIntoAFileIsRefused) {
  ScratchFolder folder;
  // A regular file cannot hold a folder, so taken/gallery cannot be created.
  std::ofstream(folder.File("taken")) << "a file\n";
  const ToolRun run = RunTessera({"demo", "taken/gallery"}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_EQ(run.ErrLines().size(), 1u) << run.err;
  // The file that was in the way must still be there, with nothing beside it.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken"});
}

}  // namespace
}  // namespace tessera::testing
