#include <gtest/gtest.h>

#include <initializer_list>

#include "sim/attraction.h"
#include "sim/embryology.h"

namespace {

struct part_spec {
  int color;
  float mass;
  vector_2D_type mid;
  vector_2D_type old_mid;  // the same as mid when left out: a body that has not moved
  bool moved = false;
};

class AttractionTest : public ::testing::Test {
 protected:
  void SetUp() override { set_attraction(NORMAL_ATTRACTION); }
  void TearDown() override { set_attraction(NORMAL_ATTRACTION); }

  // Records are large; keep them off the test's stack.
  static swimmer_type& record(int which) {
    static swimmer_type records[2];
    return records[which];
  }

  static swimmer_type& body(int which, std::initializer_list<part_spec> parts, vector_2D_type center = {0, 0}) {
    swimmer_type& s = record(which);
    s = {};
    s.num_parts = static_cast<int>(parts.size());
    s.center_of_mass = center;
    s.brain.ideal_num_sexy_parts_in_mate = 1;
    int p = 1;
    for (const part_spec& spec : parts) {
      s.part[p].color = spec.color;
      s.part[p].mass = spec.mass;
      s.part[p].mid = spec.mid;
      s.part[p].old_mid = spec.moved ? spec.old_mid : spec.mid;
      s.mass += spec.mass;
      p++;
    }
    return s;
  }

  // A chooser whose dominant colour is `color` and that wants `wanted` sexy parts.
  static swimmer_type& chooser(int color, int wanted) {
    swimmer_type& s = body(0, {{color, 10.0f, {0, 0}, {}}});
    s.brain.ideal_num_sexy_parts_in_mate = wanted;
    return s;
  }
};

TEST_F(AttractionTest, NormalCriterionScoresTheExampleBodies) {
  struct Case {
    const char* name;
    int wanted;
    std::initializer_list<part_spec> candidate;
    double expected;
  } cases[] = {
      // Both parts wanted, heaviest possible, 400 apart on opposite sides: 1 + 1 + 0.5 + 1.
      {"two of two, far apart", 2, {{2, 125, {-200, 0}, {}}, {2, 125, {200, 0}, {}}}, 3.5},
      // In the same direction from the centroid: no spacing term.
      {"two of two, one side", 2, {{2, 125, {100, 0}, {}}, {2, 125, {300, 0}, {}}, {0, 1, {-400, 0}, {}}}, 1 + 1 + 0.5},
      // One of three wanted: 13/15, no spacing term; centroid at 0, distance 100.
      {"one of three", 3, {{2, 62.5f, {100, 0}, {}}, {4, 10, {-100, 0}, {}}}, 13.0 / 15 + 0.5 + 0.25},
      // Of two equally heavy parts the higher-numbered is flagged: part 2, 200 from the centroid.
      {"tie takes the higher part", 1, {{2, 50, {0, 0}, {}}, {2, 50, {200, 0}, {}}, {0, 1, {-200, 0}, {}}}, 1 + 0.4 + 0.5},
      // The heavier part wins whatever its number.
      {"heaviest first", 1, {{2, 100, {0, 0}, {}}, {2, 50, {200, 0}, {}}, {0, 1, {-200, 0}, {}}}, 1 + 0.8 + 0},
      // Perpendicular parts: term 0.5; distances capped at 1.
      {"perpendicular", 2, {{2, 25, {500, 0}, {}}, {2, 25, {0, 500}, {}}, {0, 1, {-500, -500}, {}}}, 1 + 0.2 + 1 + 0.5},
      {"no part of the colour", 2, {{1, 125, {-200, 0}, {}}, {3, 125, {200, 0}, {}}}, 0.0},
  };
  for (const Case& c : cases) {
    swimmer_type& s = chooser(2, c.wanted);
    const swimmer_type& candidate = body(1, c.candidate);
    EXPECT_NEAR(measure_attractiveness(&s, candidate), c.expected, 1e-6) << c.name;
  }
}

TEST_F(AttractionTest, OneDimensionalCriteria) {
  const vector_2D_type at = {10, 10};
  struct Case {
    const char* name;
    Attraction_criterion criterion;
    std::initializer_list<part_spec> candidate;
    double expected;
  } cases[] = {
      {"none", NO_ATTRACTION, {{2, 100, at, {}}}, 0.0},
      {"outside the table", static_cast<Attraction_criterion>(NUM_ATTRACTIONS), {{2, 100, at, {}}}, 0.0},
      {"outside the table, negative", static_cast<Attraction_criterion>(-1), {{2, 100, at, {}}}, 0.0},
      {"big", BIG_ATTRACTION, {{2, 300, at, {}}, {3, 200, at, {}}}, 0.25},
      {"small", SMALL_ATTRACTION, {{2, 300, at, {}}, {3, 200, at, {}}}, 0.75},
      {"hyper, newborn", HYPER_ATTRACTION, {{2, 1, at, {}}, {2, 1, at, {}}}, 0.0},
      {"still, newborn", STILL_ATTRACTION, {{2, 1, at, {}}, {2, 1, at, {}}}, 1.0},
      {"hyper, moving", HYPER_ATTRACTION, {{2, 1, {3, 4}, {0, 0}, true}, {2, 1, {1, 0}, {0, 0}, true}}, 0.4 * 6},
      {"hyper, slow", HYPER_ATTRACTION, {{2, 1, {0.5f, 0}, {0, 0}, true}, {2, 1, {1, 0}, {0, 0}, true}}, 0.6},
      {"still, slow", STILL_ATTRACTION, {{2, 1, {0.5f, 0}, {0, 0}, true}, {2, 1, {1, 0}, {0, 0}, true}}, 0.4},
      {"still, moving", STILL_ATTRACTION, {{2, 1, {3, 4}, {0, 0}, true}}, 0.0},
      {"long, one part", LONG_ATTRACTION, {{2, 1, at, {}}}, 0.0},
      {"short, one part", SHORT_ATTRACTION, {{2, 1, at, {}}}, 1.0},
      {"long", LONG_ATTRACTION, {{2, 1, {0, 0}, {}}, {2, 1, {0, 100}, {}}, {2, 1, {0, -100}, {}}}, 0.5},
      {"short", SHORT_ATTRACTION, {{2, 1, {0, 0}, {}}, {2, 1, {0, 100}, {}}, {2, 1, {0, -100}, {}}}, 0.5},
      // Three parts on a line through the centre of mass: 6 ordered pairs of |dot| 1.
      {"straight, aligned", STRAIGHT_ATTRACTION, {{2, 1, {5, 0}, {}}, {2, 1, {-3, 0}, {}}, {2, 1, {9, 0}, {}}}, 6.0 / 240},
      {"crooked, aligned", CROOKED_ATTRACTION, {{2, 1, {5, 0}, {}}, {2, 1, {-3, 0}, {}}, {2, 1, {9, 0}, {}}}, 1 - 6.0 / 240},
      // Perpendicular parts, and one at the centre of mass itself (a zero direction).
      {"straight, crossed", STRAIGHT_ATTRACTION, {{2, 1, {5, 0}, {}}, {2, 1, {0, 7}, {}}, {2, 1, {0, 0}, {}}}, 0.0},
      {"crooked, crossed", CROOKED_ATTRACTION, {{2, 1, {5, 0}, {}}, {2, 1, {0, 7}, {}}, {2, 1, {0, 0}, {}}}, 1.0},
  };
  for (const Case& c : cases) {
    set_attraction(c.criterion);
    swimmer_type& s = chooser(2, 1);
    const swimmer_type& candidate = body(1, c.candidate);
    EXPECT_NEAR(measure_attractiveness(&s, candidate), c.expected > 1.0 ? 1.0 : c.expected, 1e-6) << c.name;
  }
}

TEST_F(AttractionTest, ColourCriteriaSeekAndStoreTheChoosersColour) {
  struct Case {
    Attraction_criterion criterion;
    int chooser_color;
    int sought;
    double expected;  // share of the candidate's mass in the sought colour
  } cases[] = {
      {SIMILAR_COLOR_ATTRACTION, 4, 4, 0.6},
      {OPPOSITE_COLOR_ATTRACTION, 4, 1, 0.3},
      {OPPOSITE_COLOR_ATTRACTION, 0, 3, 0.0},
      {OPPOSITE_COLOR_ATTRACTION, 5, 2, 0.1},
  };
  for (const Case& c : cases) {
    set_attraction(c.criterion);
    swimmer_type& s = chooser(c.chooser_color, 1);
    s.brain.ideal_mate_color = -7;
    const swimmer_type& candidate = body(1, {{4, 60, {0, 0}, {}}, {1, 30, {0, 0}, {}}, {2, 10, {0, 0}, {}}});
    EXPECT_NEAR(measure_attractiveness(&s, candidate), c.expected, 1e-6) << c.chooser_color;
    EXPECT_EQ(s.brain.ideal_mate_color, c.sought) << c.chooser_color;
  }
}

TEST_F(AttractionTest, ColourMeasuresOfABody) {
  const swimmer_type& s = body(1, {{1, 30, {0, 0}, {}}, {2, 10, {4, 2}, {}}, {1, 0, {8, 4}, {}}});
  EXPECT_DOUBLE_EQ(percentage_of_body_color(s, 1), 0.75);
  EXPECT_DOUBLE_EQ(percentage_of_body_color(s, 2), 0.25);
  EXPECT_DOUBLE_EQ(percentage_of_body_color(s, 0), 0.0);
  EXPECT_EQ(get_num_parts_of_color(s, 1), 2);
  EXPECT_EQ(get_num_parts_of_color(s, 5), 0);
  EXPECT_EQ(perceived_coloration(s), 1);
  const vector_2D_type centroid = get_centroid(s);
  EXPECT_FLOAT_EQ(centroid.x, 4.0f);
  EXPECT_FLOAT_EQ(centroid.y, 2.0f);

  // Equal shares: the lowest colour; no mass at all: colour 0 and no share anywhere.
  EXPECT_EQ(perceived_coloration(body(1, {{5, 20, {0, 0}, {}}, {3, 20, {0, 0}, {}}, {4, 20, {0, 0}, {}}})), 3);
  const swimmer_type& massless = body(1, {{4, 0, {0, 0}, {}}});
  EXPECT_EQ(percentage_of_body_color(massless, 4), 0.0);
  EXPECT_EQ(perceived_coloration(massless), 0);
}

TEST_F(AttractionTest, CriterionIsPoolWideAndNotTheChoosersOwn) {
  set_attraction(BIG_ATTRACTION);
  EXPECT_EQ(get_attraction(), BIG_ATTRACTION);
  swimmer_type& s = chooser(2, 1);
  s.brain.attraction_criteria = SMALL_ATTRACTION;
  EXPECT_NEAR(measure_attractiveness(&s, body(1, {{2, 500, {0, 0}, {}}})), 0.25, 1e-9);
}

TEST_F(AttractionTest, ScoresOutsideTheirRangeStopTheProgram) {
  // Bodies beyond the growth limits break the normalising constants.
  set_attraction(LONG_ATTRACTION);
  swimmer_type& s = chooser(2, 1);
  const swimmer_type& stretched = body(1, {{2, 1, {0, 0}, {}}, {2, 1, {500, 0}, {}}});
  EXPECT_DEATH(measure_attractiveness(&s, stretched), "amount >= 0.0 && amount <= 1.0");

  set_attraction(NORMAL_ATTRACTION);
  const swimmer_type& heavy = body(1, {{2, 200, {0, 0}, {}}});
  EXPECT_DEATH(measure_attractiveness(&s, heavy), "total_mass_normalized <= 1.0");
}

// Sums of float products round a last bit past a bound, and numbers near the end
// of the float range overflow into infinities and NaN: the score still lies in
// its range, and a NaN earns nothing.
TEST_F(AttractionTest, ScoresSettleInTheirRangeWhenSumsRoundOrOverflow) {
  struct Case {
    const char* name;
    Attraction_criterion criterion;
    int num_parts;
    vector_2D_type center;
    vector_2D_type first_mid;  // part k (1 to num_parts) lies at first_mid + (k - 1) * step
    vector_2D_type step;
    double low, high;  // where the score must lie
  } cases[] = {
      // Every unit vector (1, 4) / sqrt(17) has a float length just over 1.
      {"crooked, a straight line of 16 parts", CROOKED_ATTRACTION, 16, {0, 0}, {1, 4}, {1, 4}, 0.0, 1e-6},
      {"straight, a straight line of 16 parts", STRAIGHT_ATTRACTION, 16, {0, 0}, {1, 4}, {1, 4}, 1.0 - 1e-6, 1.0},
      {"normal, midpoints at 1e38", NORMAL_ATTRACTION, 5, {1e38f, 1e38f}, {1e38f, 1e38f}, {0, 0}, 0.0, 4.0},
      {"straight, far from the centre of mass", STRAIGHT_ATTRACTION, 4, {-3e38f, -3e38f}, {3e38f, 3e38f}, {0, 0}, 0.0, 0.0},
      {"crooked, far from the centre of mass", CROOKED_ATTRACTION, 4, {-3e38f, -3e38f}, {3e38f, 3e38f}, {0, 0}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_attraction(c.criterion);
    swimmer_type& s = chooser(2, 3);
    swimmer_type& candidate = record(1);
    candidate = {};
    candidate.num_parts = c.num_parts;
    candidate.center_of_mass = c.center;
    for (int p = 1; p <= c.num_parts; p++) {
      const float k = static_cast<float>(p - 1);
      candidate.part[p].color = 2;
      candidate.part[p].mass = 10.0f;
      candidate.part[p].mid = {c.first_mid.x + k * c.step.x, c.first_mid.y + k * c.step.y};
      candidate.part[p].old_mid = candidate.part[p].mid;
    }
    const double score = measure_attractiveness(&s, candidate);
    EXPECT_GE(score, c.low);
    EXPECT_LE(score, c.high);
  }
}

TEST_F(AttractionTest, GrownBodiesScoreWithinRangeUnderEveryCriterion) {
  // Two bodies grown from the all-255 genome (15 parts), laid out as a straight fan.
  swimmer_type& grown = record(1);
  grown = {};
  for (uint8_t& gene : grown.dna.gene) gene = 255;
  generate_phenotype_from_genotype(&grown, PHENOTYPE_SCHEME_GROWTH);
  for (int p = 1; p <= grown.num_parts; p++) {
    grown.part[p].mass = grown.part[p].length * grown.part[p].thickness;
    grown.part[p].mid = {static_cast<float>(p * 20), static_cast<float>(p % 3)};
    grown.part[p].old_mid = {static_cast<float>(p * 20 - 1), 0};
  }
  grown.center_of_mass = get_centroid(grown);
  for (int criterion = NO_ATTRACTION; criterion < NUM_ATTRACTIONS; criterion++) {
    set_attraction(static_cast<Attraction_criterion>(criterion));
    swimmer_type& s = chooser(grown.part[1].color, 3);
    const double score = measure_attractiveness(&s, grown);
    EXPECT_GE(score, 0.0) << criterion;
    EXPECT_LE(score, criterion == NORMAL_ATTRACTION ? 4.0 : 1.0) << criterion;
  }
}

}  // namespace
