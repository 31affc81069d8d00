// skin_bench CARRIED.asz BIG.asz: times loading each as the carried skin, the way the program
// does at start-up (lookup misses the file and the folder, then unpacks, decodes and builds), and
// prints one row per skin with the ratios to the first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/packed_reader.h"
#include "skin/skin_lookup.h"
#include "skin/skin_package.h"
#ifdef _WIN32
#include "frame_paint_win32.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Median milliseconds of `runs` calls, after a few warm-up calls.
double MedianMs(int runs, const std::function<void()>& work) {
  // Three untimed calls first, so one-time costs of the earliest calls stay out of the samples.
  for (int i = 0; i < 3; ++i) work();
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // Upper middle for an even count; `runs` must be positive for the index to exist.
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

struct Row {
  std::string file;
  std::size_t bytes = 0;
  std::size_t unpacked = 0;
  double unpack_ms = 0, read_ms = 0, load_ms = 0;
  std::shared_ptr<const skin::Skin> skin;  // as loaded
};

Row Measure(const std::string& path, int runs) {
  Row row;
  // Text after the last '/', or the whole path when there is none, because npos + 1 wraps to 0.
  row.file = path.substr(path.find_last_of('/') + 1);
  const std::vector<std::uint8_t> data = skin::ReadFileBytes(path);
  row.bytes = data.size();
  // Sum of the entries' sizes; the "x size" column divides it by the first row's.
  for (const auto& entry : skin::ReadPackedEntries(data)) row.unpacked += entry.data.size();

  // Unpack times the container alone; read adds bitmap decoding on top of it.
  row.unpack_ms = MedianMs(runs, [&] { skin::ReadPackedEntries(data); });
  row.read_ms = MedianMs(runs, [&] { skin::ReadPackedSkin(data); });
  // The file's bytes are offered as the one carried skin, under the name the lookup asks for
  // below.
  std::vector<skin::CarriedSkin> carried = {{"MacMetal (internal)", 0, 0, 0, data}};
  // Folders that do not exist, so the lookup misses the file and the folder and falls back to the
  // carried skin, as at start-up.
  const skin::SkinLookup lookup("/nonexistent/bin");
  row.load_ms = MedianMs(runs, [&] {
    auto found = lookup.Load("MacMetal (internal)", "/nonexistent/skins", carried);
    if (!found) throw std::runtime_error("the carried skin was not found");
    // Keeps the last loaded skin for the frame-paint measurement.
    row.skin = found->skin;
  });
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skin_bench CARRIED.asz BIG.asz\n");
    return 2;
  }
  try {
    // 300 runs for the carried skin and 60 for the big one; rows[0] is the reference for every
    // ratio, so its own ratios print as 1.00.
    const std::vector<Row> rows = {Measure(argv[1], 300), Measure(argv[2], 60)};
    std::printf(
        "\nSkin load, median of many runs (unpack = container only; read = + bitmap decoding;\n"
        "load = locate + unpack + decode + build, as at start-up; x size = unpacked size "
        "ratio)\n\n");
    std::printf("%-18s %10s %10s %10s %10s %10s %8s %8s\n", "skin", ".asz bytes", "unpacked",
                "unpack ms", "read ms", "load ms", "x size", "x time");
    for (const Row& row : rows)
      std::printf("%-18s %10zu %10zu %10.3f %10.3f %10.3f %8.2f %8.2f\n", row.file.c_str(),
                  row.bytes, row.unpacked, row.unpack_ms, row.read_ms, row.load_ms,
                  static_cast<double>(row.unpacked) / rows[0].unpacked,
                  row.load_ms / rows[0].load_ms);
    // Only the first row's load time is checked against the 5 ms goal.
    std::printf(
        "\nGoal: carried skin under 5 ms per load (%s); time growing like the unpacked size.\n",
        rows[0].load_ms < 5 ? "met" : "NOT met");
#ifdef _WIN32
    std::printf(
        "\nFrame of an 850 x 550 window, painted with GDI (medians; first = skin put on the\n"
        "window, its images made into bitmaps and the frame painted; repaint = painted again)\n\n");
    std::printf("%-18s %10s %10s\n", "skin", "first ms", "repaint ms");
    for (const Row& row : rows) {
      // Paints with the skin kept by Measure, with 30 repaints per turn.
      const bench::FramePaintTimes times = bench::MeasureFramePaint(row.skin, 30);
      std::printf("%-18s %10.3f %10.3f\n", row.file.c_str(), times.first_ms, times.repaint_ms);
    }
#endif
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skin_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
