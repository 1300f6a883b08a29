// The source folders are layers, lowest first: kit < sim < observe < io <
// render, ui < app < tools. A module may include its own layer and the layers
// below, never one above. No modules include each other in a circle, within a
// folder or across folders of one rank, so each can be built and tested from
// the ones below it. Nothing in sim, observe or io includes the drawing kit
// (the drawing library, the raster, the font, the buttons, the picture writer).
// Reads every quoted #include of a .h under src/ and tools/:
// src/<folder>/<name> is the module <folder>/<name>; a file under tools/ (or
// tools/batch/) is the module tools/<path>, and its includes are looked up in
// tools/ first, as its build does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> LAYER_RANK = {{"kit", 0},    {"sim", 1}, {"observe", 2}, {"io", 3},
                                               {"render", 4}, {"ui", 4},  {"app", 5},     {"tools", 6}};

struct include_type {
  std::string file;    // src/<folder>/<name>.cpp or .h, tools/[batch/]<name>.cpp or .h
  int line;
  std::string module;  // <folder>/<name> or tools/[batch/]<name> of the including file
  std::string target;  // the module it includes; the path as written when no such header exists
};

std::string folder_of(const std::string& module) { return module.substr(0, module.find('/')); }

// The module a file is: src/ is dropped, tools/ kept, and so is the path below it.
std::string module_of(const fs::path& relative) {
  fs::path module = relative.parent_path() / relative.stem();
  if (*relative.begin() == "src") module = module.lexically_relative("src");
  return module.generic_string();
}

// What an include written as "path.h" names, looked up as the build looks it up.
std::string target_of(const fs::path& source, const std::string& including_module, const std::string& path) {
  if (including_module.starts_with("tools/") && fs::exists(source / "tools" / (path + ".h"))) return "tools/" + path;
  return path;
}

std::vector<include_type> includes_under(const fs::path& source) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([A-Za-z_0-9/]+)\.h")");
  std::vector<include_type> found;
  for (const char* top : {"src", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
      const fs::path relative = fs::relative(path, source);
      const std::string module = module_of(relative);
      std::ifstream in(path);
      std::string text;
      int line = 0;
      while (std::getline(in, text)) {
        line++;
        std::smatch match;
        if (std::regex_search(text, match, quoted)) {
          found.push_back({relative.generic_string(), line, module, target_of(source, module, match[1].str())});
        }
      }
    }
  }
  return found;
}

// Each include that goes up a layer, or names a folder that has no layer.
std::vector<std::string> upward_includes(const std::vector<include_type>& includes) {
  std::vector<std::string> faults;
  for (const include_type& include : includes) {
    const auto from = LAYER_RANK.find(folder_of(include.module));
    const auto to = LAYER_RANK.find(folder_of(include.target));
    const std::string where = include.file + ":" + std::to_string(include.line) + " includes " + include.target;
    if (from == LAYER_RANK.end() || to == LAYER_RANK.end()) {
      faults.push_back(where + " (a folder with no layer)");
    } else if (to->second > from->second) {
      faults.push_back(where + " (up a layer)");
    }
  }
  return faults;
}

// One circle of modules that include each other, as "a -> b -> a", or "".
std::string module_circle(const std::vector<include_type>& includes) {
  std::map<std::string, std::set<std::string>> uses;
  for (const include_type& include : includes) {
    if (include.target != include.module) uses[include.module].insert(include.target);
  }
  std::map<std::string, int> state;  // 0 unseen, 1 on the current path, 2 done
  std::vector<std::string> path;
  std::string circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& module) {
    state[module] = 1;
    path.push_back(module);
    for (const std::string& next : uses[module]) {
      if (state[next] == 1) {
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) circle += *it + " -> ";
        circle += next;
        return true;
      }
      if (state[next] == 0 && visit(next)) return true;
    }
    path.pop_back();
    state[module] = 2;
    return false;
  };
  for (const auto& [module, targets] : uses) {
    if (state[module] == 0 && visit(module)) break;
  }
  return circle;
}

TEST(LayersTest, NoModuleIncludesALayerAboveItsOwn) {
  const std::vector<include_type> includes = includes_under(TIDEMERE_SOURCE_DIR);
  ASSERT_FALSE(includes.empty());
  const std::vector<std::string> faults = upward_includes(includes);
  std::string listed;
  for (const std::string& fault : faults) listed += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << listed;
}

TEST(LayersTest, NoModulesIncludeEachOtherInACircle) {
  EXPECT_EQ(module_circle(includes_under(TIDEMERE_SOURCE_DIR)), "");
}

// The simulation, the observers and the files turn pixels into pool points
// through the camera record, never through the drawing modules.
TEST(LayersTest, NoModuleBelowTheDrawingIncludesTheDrawingKit) {
  const std::set<std::string> drawing = {"kit/K_graphics_library", "kit/K_raster", "kit/K_characters",
                                         "kit/K_buttons", "kit/K_png"};
  std::string listed;
  for (const include_type& include : includes_under(TIDEMERE_SOURCE_DIR)) {
    const auto rank = LAYER_RANK.find(folder_of(include.module));
    const bool below_drawing = rank != LAYER_RANK.end() && rank->second >= LAYER_RANK.at("sim") &&
                               rank->second < LAYER_RANK.at("render");
    if (below_drawing && drawing.count(include.target) != 0) {
      listed += "\n  " + include.file + ":" + std::to_string(include.line) + " includes " + include.target;
    }
  }
  EXPECT_TRUE(listed.empty()) << listed;
}

// The checks themselves, on made-up includes.
TEST(LayersTest, ChecksFindUpwardIncludesUnknownFoldersAndCircles) {
  const std::vector<include_type> upward = {{"src/sim/a.cpp", 3, "sim/a", "io/b"},
                                            {"src/ui/c.cpp", 4, "ui/c", "render/d"},
                                            {"src/kit/e.h", 5, "kit/e", "extras/f"},
                                            {"tools/batch/g.cpp", 6, "tools/batch/g", "app/h"},
                                            {"src/app/i.cpp", 7, "app/i", "tools/j"}};
  const std::vector<std::string> faults = upward_includes(upward);
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0], "src/sim/a.cpp:3 includes io/b (up a layer)");
  EXPECT_EQ(faults[1], "src/kit/e.h:5 includes extras/f (a folder with no layer)");
  EXPECT_EQ(faults[2], "src/app/i.cpp:7 includes tools/j (up a layer)");

  const std::vector<include_type> circle = {{"src/sim/a.cpp", 1, "sim/a", "sim/a"},
                                            {"src/sim/a.cpp", 2, "sim/a", "sim/b"},
                                            {"src/sim/b.h", 1, "sim/b", "sim/c"},
                                            {"src/sim/c.cpp", 1, "sim/c", "sim/b"}};
  EXPECT_EQ(module_circle(circle), "sim/b -> sim/c -> sim/b");
  EXPECT_EQ(module_circle({circle[0], circle[1], circle[2]}), "");
  // Every folder is checked, and so are folders of one rank.
  EXPECT_EQ(module_circle({{"src/ui/g.cpp", 1, "ui/g", "ui/h"}, {"src/ui/h.cpp", 1, "ui/h", "ui/g"}}),
            "ui/g -> ui/h -> ui/g");
  EXPECT_EQ(module_circle({{"src/ui/g.cpp", 1, "ui/g", "render/h"}, {"src/render/h.cpp", 1, "render/h", "ui/g"}}),
            "render/h -> ui/g -> render/h");
  EXPECT_EQ(module_circle({{"tools/m.cpp", 1, "tools/m", "tools/batch/n"},
                           {"tools/batch/n.cpp", 1, "tools/batch/n", "tools/m"}}),
            "tools/batch/n -> tools/m -> tools/batch/n");
}

// Files are named as modules, and an include from tools/ finds its header there first.
TEST(LayersTest, ToolsFilesAreModulesOfTheToolsLayer) {
  EXPECT_EQ(module_of("src/sim/pond.cpp"), "sim/pond");
  EXPECT_EQ(module_of("tools/tidemere-batch.cpp"), "tools/tidemere-batch");
  EXPECT_EQ(module_of("tools/batch/sweep.cpp"), "tools/batch/sweep");
  EXPECT_EQ(folder_of(module_of("tools/batch/sweep.cpp")), "tools");
  const std::vector<include_type> includes = includes_under(TIDEMERE_SOURCE_DIR);
  const auto tools_include = std::find_if(includes.begin(), includes.end(), [](const include_type& include) {
    return include.module.starts_with("tools/") && include.target.starts_with("tools/batch/");
  });
  EXPECT_NE(tools_include, includes.end());
  EXPECT_EQ(target_of(TIDEMERE_SOURCE_DIR, "app/control", "kit/K_assert"), "kit/K_assert");
}

}  // namespace
