// Knob files and settings: hostile text is refused with the file, line and knob
// named and the record left alone; the printed file reads back to the record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/parameter_file.h"
#include "sim/parameters.h"

namespace {

// The record with no knob at its default. The round-trip tests lean on this: a knob left out here
// would read back right even if the writer or the reader dropped it. A new knob needs a line here,
// and the first test below fails until it has one.
parameters_type every_knob_changed() {
  parameters_type p;
  // The fraction has to survive printing and reading, since the round trip compares the whole
  // record.
  p.total_energy = 50000.5;
  p.food_bit_energy = 40.0;
  p.newborn_energy = 60.25;
  p.initial_swimbots = 150;
  p.start_disk_radius = 1200.0;
  p.mutation_chance = 0.05;
  p.mutation_amplitude = 64.0;
  p.crossover_switch_chance = 0.1;
  p.swim_cost = 0.015;
  p.food_budding_period = 10;
  p.food_color_change_chance = 0.25;
  p.hunger_threshold = 80.0;
  p.sight_range = 450.0;
  p.lifespan = 30000;
  // In the record the criterion is a number; a knob file spells it as a quoted name, and the bare
  // number is refused there.
  p.attraction_criterion = 3;
  return p;
}

TEST(ParameterFileTest, EveryKnobHasADescriptionWhoseDefaultLiesInItsRange) {
  const parameters_type defaults;
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    const parameter_description_type& d = parameter_description(i);
    SCOPED_TRACE(d.name);
    // Name and index must lead back to each other. Two knobs sharing a name would fail here, as
    // the lookup can give only one index for both.
    EXPECT_EQ(parameter_index(d.name), i);
    EXPECT_TRUE(parameter_value_in_range(i, parameter_value(defaults, i)));
    EXPECT_NE(parameter_value(every_knob_changed(), i), parameter_value(defaults, i)) << "the fixture misses it";
  }
  // An unknown name gives -1, which is no knob's index, so a caller must check before using it.
  EXPECT_EQ(parameter_index("no_such_knob"), -1);
}

TEST(ParameterFileTest, ThePrintedFileReadsBackToTheSameRecord) {
  for (const parameters_type& written : {parameters_type{}, every_knob_changed()}) {
    const std::string text = parameter_file_text(written);
    // Reading starts from the opposite record: defaults are read over changed knobs and changed
    // knobs over defaults. A knob missing from the text would keep its old value and spoil the
    // comparison.
    parameters_type read = parameters_are_default(written) ? every_knob_changed() : parameters_type{};
    std::string error;
    ASSERT_TRUE(parse_parameter_text(text, "printed.toml", &read, &error)) << error << "\n" << text;
    EXPECT_TRUE(parameters_equal(read, written)) << text;
  }
  // One line per knob, each with its comments above it.
  const std::string text = parameter_file_text({});
  // The newlines on both sides pin a whole line, so neither a commented-out knob nor a longer
  // value such as 0.025 can match.
  EXPECT_NE(text.find("\nmutation_chance = 0.02\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntotal_energy = 35000.0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nattraction_criterion = \"normal\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# 0 to 1 per gene, default 0.02\n"), std::string::npos) << text;
}

TEST(ParameterFileTest, AFileSetsTheKnobsItNamesAndLeavesTheOthers) {
  parameters_type p;
  std::string error;
  ASSERT_TRUE(parse_parameter_text("# richer\ntotal_energy = 50000\nattraction_criterion = \"opposite-color\"\n"
                                   "initial_swimbots = 100\n",
                                   "f.toml", &p, &error))
      << error;
  EXPECT_EQ(p.total_energy, 50000.0);  // a whole number is a fine real
  EXPECT_EQ(p.attraction_criterion, 7);
  EXPECT_EQ(p.initial_swimbots, 100);
  // Not named in the text, so it keeps the value the record had before.
  EXPECT_EQ(p.mutation_chance, 0.02);
  EXPECT_FALSE(parameters_are_default(p));
}

// Each hostile text: the start of the message (file, line, knob) and a word of the reason.
TEST(ParameterFileTest, HostileFilesAreRefusedNamingFileLineAndKnob) {
  struct hostile_case {
    const char* text;
    const char* place;
    const char* reason;
  };
  const hostile_case cases[] = {
      {"total_energi = 5\n", "k.toml:1: knob total_energi:", "unknown"},
      {"\n\nmutation_chance = 1.5\n", "k.toml:3: knob mutation_chance:", "outside 0 to 1"},
      {"food_bit_energy = -1\n", "k.toml:1: knob food_bit_energy:", "outside"},
      {"swim_cost = nan\n", "k.toml:1: knob swim_cost:", "outside"},
      {"total_energy = inf\n", "k.toml:1: knob total_energy:", "outside"},
      {"total_energy = 1e300\n", "k.toml:1: knob total_energy:", "outside"},
      {"initial_swimbots = 20.5\n", "k.toml:1: knob initial_swimbots:", "whole number"},
      {"initial_swimbots = 1000\n", "k.toml:1: knob initial_swimbots:", "outside 0 to 999"},
      {"total_energy = \"a lot\"\n", "k.toml:1: knob total_energy:", "needs a number"},
      {"swim_cost = true\n", "k.toml:1: knob swim_cost:", "needs a number"},
      {"sight_range = [300]\n", "k.toml:1: knob sight_range:", "needs a number"},
      {"attraction_criterion = \"ugly\"\n", "k.toml:1: knob attraction_criterion:", "not a criterion"},
      {"attraction_criterion = 3\n", "k.toml:1: knob attraction_criterion:", "criterion name"},
      {"[knobs]\nswim_cost = 0.1\n", "k.toml:1: knob knobs:", "unknown"},
      {"swim_cost = 0.1\nlifespan = 3000\nswim_cost = 0.2\n", "k.toml:3:", "swim_cost"},
      {"swim_cost = = 3\n", "k.toml:1:", "not a valid knob file"},
      {"lifespan = 99999999999999999999\n", "k.toml:1:", "not a valid knob file"},
      {"mutation_chance = 0.5\nswim_cost = 7\n", "k.toml:2: knob swim_cost:", "outside"},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.text);
    parameters_type p;
    std::string error;
    EXPECT_FALSE(parse_parameter_text(c.text, "k.toml", &p, &error));
    // rfind from position 0 can match only at the very start, so this asks whether the message
    // begins with the place.
    EXPECT_EQ(error.rfind(c.place, 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(parameters_are_default(p)) << "a refused file changed the record";
  }
}

TEST(ParameterFileTest, AMissingFileIsAnErrorNamingIt) {
  parameters_type p;
  std::string error;
  EXPECT_FALSE(read_parameter_file("no_such_knobs.toml", &p, &error));
  EXPECT_EQ(error.rfind("no_such_knobs.toml:0:", 0), 0u) << error;
}

TEST(ParameterFileTest, SettingsApplyOneKnobOrAreRefusedNamingIt) {
  struct setting_case {
    const char* setting;
    bool accepted;
    const char* message;  // the start of the error, or the knob's value text when accepted
  };
  // A criterion may be given bare or in quotes, which a shell may have stripped. The value text is
  // in file form: 20000 comes back as 20000.0. Only one setting fits in a string, so a second
  // after a space spoils the value. 1e2 equals 100 but is written as a real, so a whole-number
  // knob refuses it.
  const setting_case cases[] = {
      {"mutation_chance=0.05", true, "0.05"},
      {"total_energy=20000", true, "20000.0"},
      {"attraction_criterion=big", true, "\"big\""},
      {"attraction_criterion=\"small\"", true, "\"small\""},
      {"food_budding_period=7", true, "7"},
      {"nosuch=1", false, "--set nosuch=1: knob nosuch: unknown"},
      {"mutation_chance", false, "--set mutation_chance: needs NAME=VALUE"},
      {"=3", false, "--set =3: needs NAME=VALUE"},
      {"mutation_chance=", false, "--set mutation_chance=: knob mutation_chance: the value"},
      {"mutation_chance=abc", false, "--set mutation_chance=abc: knob mutation_chance: the value"},
      {"mutation_chance=0.1 swim_cost=1", false, "--set mutation_chance=0.1 swim_cost=1: knob mutation_chance:"},
      {"mutation_chance=2", false, "--set mutation_chance=2: knob mutation_chance: 2 is outside"},
      {"initial_swimbots=1e2", false, "--set initial_swimbots=1e2: knob initial_swimbots: needs a whole"},
      {"attraction_criterion=none", false, "--set attraction_criterion=none: knob attraction_criterion:"},
  };
  for (const setting_case& c : cases) {
    SCOPED_TRACE(c.setting);
    parameters_type p;
    std::string error;
    ASSERT_EQ(apply_parameter_setting(c.setting, &p, &error), c.accepted) << error;
    if (c.accepted) {
      // Accepted settings have a name before the first '=', so this lookup finds a real knob.
      const std::string name = std::string(c.setting).substr(0, std::string(c.setting).find('='));
      EXPECT_EQ(parameter_value_text(p, parameter_index(name.c_str())), c.message);
    } else {
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
      EXPECT_TRUE(parameters_are_default(p));
    }
  }
}

// The pool's extension gives way to .params.toml and the directory stays. A name without an
// extension just gains the ending, and so does ".tdm", whose leading dot starts a name and not an
// extension.
TEST(ParameterFileTest, TheKnobFileOfAPoolLiesBesideIt) {
  EXPECT_EQ(parameter_file_name_for_pool("pool.tdm"), "pool.params.toml");
  EXPECT_EQ(parameter_file_name_for_pool("runs/3/pool.tdm"), "runs/3/pool.params.toml");
  EXPECT_EQ(parameter_file_name_for_pool("pool"), "pool.params.toml");
  EXPECT_EQ(parameter_file_name_for_pool(".tdm"), ".tdm.params.toml");
}

TEST(ParameterFileTest, TheWrittenFileReadsBack) {
  const std::string name = "written_knobs.toml";
  std::string reason;
  ASSERT_TRUE(write_parameter_file(name, every_knob_changed(), &reason)) << reason;
  // Starts at the defaults, from which the written record differs in every knob, so equality means
  // each value came from the file.
  parameters_type read;
  std::string error;
  ASSERT_TRUE(read_parameter_file(name, &read, &error)) << error;
  EXPECT_TRUE(parameters_equal(read, every_knob_changed()));
  std::remove(name.c_str());
}

}  // namespace
