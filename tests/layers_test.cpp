// The source folders are layers, lowest first: kit < sim < observe < io <
// render, ui < app. A module may include its own layer and the layers below,
// never one above. The modules of the headless core (kit, sim, observe, io)
// must also not include each other in a circle, so each can be built and
// tested from the ones below it. Reads every #include "folder/module.h" under src/.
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
                                               {"render", 4}, {"ui", 4},  {"app", 5}};

struct include_type {
  std::string file;    // src/<folder>/<name>.cpp or .h
  int line;
  std::string module;  // <folder>/<name> of the including file
  std::string target;  // <folder>/<name> it includes
};

std::string folder_of(const std::string& module) { return module.substr(0, module.find('/')); }

std::vector<include_type> includes_under(const fs::path& source) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([a-z_]+)/([A-Za-z_0-9]+)\.h")");
  std::vector<include_type> found;
  for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
    const std::string module = path.parent_path().filename().string() + "/" + path.stem().string();
    std::ifstream in(path);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      line++;
      std::smatch match;
      if (std::regex_search(text, match, quoted)) {
        found.push_back({fs::relative(path, source).string(), line, module, match[1].str() + "/" + match[2].str()});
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

// One circle of core modules that include each other, as "a -> b -> a", or "".
std::string module_circle(const std::vector<include_type>& includes) {
  std::map<std::string, std::set<std::string>> uses;
  for (const include_type& include : includes) {
    if (include.target != include.module && LAYER_RANK.count(folder_of(include.module)) != 0 &&
        LAYER_RANK.at(folder_of(include.module)) <= LAYER_RANK.at("io")) {
      uses[include.module].insert(include.target);
    }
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

TEST(LayersTest, NoCoreModulesIncludeEachOtherInACircle) {
  EXPECT_EQ(module_circle(includes_under(TIDEMERE_SOURCE_DIR)), "");
}

// The checks themselves, on made-up includes.
TEST(LayersTest, ChecksFindUpwardIncludesUnknownFoldersAndCircles) {
  const std::vector<include_type> upward = {{"src/sim/a.cpp", 3, "sim/a", "io/b"},
                                            {"src/ui/c.cpp", 4, "ui/c", "render/d"},
                                            {"src/kit/e.h", 5, "kit/e", "extras/f"}};
  const std::vector<std::string> faults = upward_includes(upward);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0], "src/sim/a.cpp:3 includes io/b (up a layer)");
  EXPECT_EQ(faults[1], "src/kit/e.h:5 includes extras/f (a folder with no layer)");

  const std::vector<include_type> circle = {{"src/sim/a.cpp", 1, "sim/a", "sim/a"},
                                            {"src/sim/a.cpp", 2, "sim/a", "sim/b"},
                                            {"src/sim/b.h", 1, "sim/b", "sim/c"},
                                            {"src/sim/c.cpp", 1, "sim/c", "sim/b"}};
  EXPECT_EQ(module_circle(circle), "sim/b -> sim/c -> sim/b");
  EXPECT_EQ(module_circle({circle[0], circle[1], circle[2]}), "");
  EXPECT_EQ(module_circle({{"src/ui/g.cpp", 1, "ui/g", "ui/h"}, {"src/ui/h.cpp", 1, "ui/h", "ui/g"}}), "");
}

}  // namespace
