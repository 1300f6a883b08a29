/*
 * Tests the life of swimbots: first populations, birth, cloning, death, handles, surveys, dragging
 * by mouse, ageing, collisions, mating, eating and whole-pool runs. The fixture gives each test an
 * empty pool and a known set of genes. A test then fills slots with add_swimmer, forces fields
 * with edit_swimmer, calls one step or a run of frames, and compares records and the pool's
 * energy. Order matters in many of them, because a newborn takes a free slot and because energy
 * moves between swimbots and the pool. The last tests repeat whole runs and expect equal records,
 * energy and random state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "io/save_load.h"
#include "kit/K_camera.h"
#include "kit/K_randomizer.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"
#include "test_pools.h"

namespace {

using test_pools::add_swimmer;
using test_pools::edit_swimmer;
using test_pools::swimmer;

// Empties the pool before each test and holds the froggy genes, whose seven-part body gives the
// tests known parts, legs and masses to work with.
class SwimmersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pools::start_empty_pool();
    frog = test_pools::froggy_dna();
  }

  // A single food bit at p; returns its index.
  static int put_food_bit(vector_2D_type p) {
    // The new bit goes at the end, so its index is the old count: 0 in an empty table, then 1.
    const int f = number_of_food_bits();
    // The count is raised first so that f already belongs to a bit in use when its record is
    // written.
    set_food_bit_count(f + 1);
    food_bit_type bit{};
    bit.position = p;
    set_food_data(f, bit);
    return f;
  }

  dna_type frog{};
};

// ---------------------------------------------------------------------------
// The first population.

TEST_F(SwimmersTest, FirstPopulationSpendsFiftyPerSwimbotUntilTwoHundredOrThePoolRunsDry) {
  // A birth needs more than 50 in the pool, not exactly 50. From 2000, 39 births cost 1950 and the
  // remaining 50 buys no more; 51 buys one and leaves 1.
  struct Case {
    float pool_energy;
    int swimbots;
    float energy_left;
  } cases[] = {{35000.0f, 200, 25000.0f}, {2000.0f, 39, 50.0f}, {50.0f, 0, 50.0f}, {51.0f, 1, 1.0f}};
  for (const Case& c : cases) {
    // The pool is set by a difference. The energies expected below also show that replacing the
    // previous population adds nothing to the pool: 2000 - 39 * 50 is exactly 50.
    add_to_pond_energy_level(c.pool_energy - pond_energy_level());
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    EXPECT_EQ(get_number_of_swimmers(), c.swimbots) << c.pool_energy;
    EXPECT_FLOAT_EQ(pond_energy_level(), c.energy_left) << c.pool_energy;
    // The first population fills the slots from 0 upward without gaps, so slot and index agree
    // with the loop.
    for (int s = 0; s < c.swimbots; s++) {
      const swimmer_type sw = swimmer(s);
      ASSERT_TRUE(sw.alive) << s;
      EXPECT_EQ(sw.index, s);
      EXPECT_EQ(sw.energy, 50.0f);
      // These ages start at full growth and stay below 40000, so no first swimbot is already past
      // its last frame.
      EXPECT_GE(sw.age, 1000u);
      EXPECT_LT(sw.age, 40000u);
      EXPECT_GE(sw.num_parts, 1);
      EXPECT_LT(K_distance_2D(sw.position, {0.0f, 0.0f}), 1600.0);
    }
  }
}

TEST_F(SwimmersTest, EveryKindOfFirstPopulationDrawsTheSameNeighbourhoodTables) {
  // The three tables are drawn whatever the kind, so the birthplaces of the first
  // swimbot agree across kinds.
  vector_2D_type first_place[3];
  const SwimmerInitialization kinds[3] = {SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE,
                                          SWIMMER_INITIALIZATION_FROGGY};
  for (int k = 0; k < 3; k++) {
    // The places can be compared only because each kind begins with the same empty pool and the
    // same point in the random stream.
    test_pools::start_empty_pool();
    initialize_all_swimmers(kinds[k]);
    EXPECT_EQ(get_number_of_swimmers(), 200);
    first_place[k] = swimmer(0).position;
  }
  EXPECT_EQ(first_place[0].x, first_place[1].x);
  EXPECT_EQ(first_place[0].y, first_place[2].y);
  // Froggies all share one body plan.
  EXPECT_EQ(swimmer(0).num_parts, swimmer(199).num_parts);
}

// A birth into a slot holding leftovers must reset counters, motion and brain, and build the body
// from the slot's genes. The offspring count, velocity and brain state set here are such
// leftovers, and the checks expect none of them to survive.
TEST_F(SwimmersTest, NewbornRecordAndBody) {
  const int s = reincarnate_dead_swimmer();
  // The genes have to be in the slot before a_swimmer_is_born, which takes place, orientation and
  // energy as arguments but reads the genes from the record.
  edit_swimmer(s, [&](swimmer_type& r) {
    r.dna = frog;
    r.num_offspring_as_pursuer = 7;
    r.velocity = {3.0f, 4.0f};
    r.brain.state = PURSUING_FOOD;
  });
  a_swimmer_is_born(s, 100.0f, -200.0f, 30.0f, 75.0f);
  const swimmer_type sw = swimmer(s);
  EXPECT_TRUE(sw.alive);
  EXPECT_EQ(sw.age, 0u);
  EXPECT_EQ(sw.index, s);
  EXPECT_EQ(sw.num_offspring_as_pursuer + sw.num_offspring_as_pursued + sw.num_food_bits_eaten, 0);
  EXPECT_EQ(sw.timer, 0.0f);
  EXPECT_EQ(sw.timer_delta, 0.0f);
  EXPECT_EQ(sw.spin, 0.0f);
  EXPECT_EQ(sw.velocity.x, 0.0f);
  EXPECT_EQ(sw.velocity.y, 0.0f);
  EXPECT_EQ(sw.energy, 75.0f);
  EXPECT_EQ(sw.orientation, 30.0f);
  EXPECT_EQ(sw.brain.state, LOOKING_FOR_MATE);
  // -1 stands for no chosen mate, since 0 is a valid slot.
  EXPECT_EQ(sw.brain.chosen_mate, -1);
  EXPECT_EQ(sw.brain.focus_direction.x, 1.0f);
  EXPECT_EQ(sw.brain.focus_direction.y, 0.0f);
  EXPECT_EQ(sw.energy_efficiency, 0.0f);
  EXPECT_FLOAT_EQ(sw.center_of_mass.x, 100.0f);
  EXPECT_FLOAT_EQ(sw.center_of_mass.y, -200.0f);

  // Masses and the tree: the froggy has a body part 1 with two legs of three parts each.
  ASSERT_EQ(sw.num_parts, 7);
  float mass = 0.0f;
  float sum_lengths = 0.0f;
  // Body parts count from 1; part 0 is the root, which has no share in the mass or length sums.
  for (int p = 1; p <= sw.num_parts; p++) {
    // Mass is length times thickness at full size, so it is already set at age 0 although the body
    // is still laid out as a point.
    EXPECT_FLOAT_EQ(sw.part[p].mass, sw.part[p].length * sw.part[p].thickness);
    mass += sw.part[p].mass;
    sum_lengths += sw.part[p].length;
    // At age 0 the body has no size: every part lies at the swimbot's place.
    EXPECT_FLOAT_EQ(sw.part[p].end.x, 100.0f);
    EXPECT_FLOAT_EQ(sw.part[p].old_mid.y, sw.part[p].mid.y);
  }
  EXPECT_FLOAT_EQ(sw.mass, mass);
  EXPECT_FLOAT_EQ(sw.sum_lengths, sum_lengths);
  EXPECT_EQ(sw.part[ROOT_PART].thickness, sw.part[1].thickness);
  // Part 1 carries the other six parts. One leg is the chain 2, 4, 6, so part 2 lists 4 and 6, and
  // the list itself starts at index 1.
  EXPECT_EQ(sw.part[1].num_decendents, 6);
  EXPECT_EQ(sw.part[2].num_decendents, 2);
  EXPECT_EQ(sw.part[2].decendent[1], 4);
  EXPECT_EQ(sw.part[2].decendent[2], 6);
  EXPECT_EQ(sw.part[7].num_decendents, 0);
  const float leg_mass = sw.part[2].mass + sw.part[4].mass + sw.part[6].mass;
  // The factor is the share of the whole mass that swings with a part: the part itself plus its
  // descendants. A leg tip such as part 7 has no descendants, so its own mass alone counts.
  EXPECT_FLOAT_EQ(sw.part[2].moment_factor, leg_mass / sw.mass);
  EXPECT_FLOAT_EQ(sw.part[7].moment_factor, sw.part[7].mass / sw.mass);
}

// A slot keeps its dead occupant's record; a newborn takes nothing from it but
// the genes put there for it, however wild the old numbers (a pool file's).
TEST_F(SwimmersTest, NewbornIsTheSameWhateverItsSlotHeld) {
  const int s = reincarnate_dead_swimmer();
  edit_swimmer(s, [&](swimmer_type& r) { r.dna = frog; });
  a_swimmer_is_born(s, 100.0f, -200.0f, 30.0f, 75.0f);
  // The reference result comes from a slot with no wild values in it; the second birth below uses
  // the same slot, genes and arguments.
  const swimmer_type clean = swimmer(s);
  kill_swimmer(s);

  const float nan = std::nan("");
  edit_swimmer(s, [&](swimmer_type& r) {
    // The whole record is wiped first, so the genes have to be put back before the wild values go
    // in.
    r = swimmer_type{};
    r.dna = frog;
    r.color_shift = 3.0f;
    r.whip.exists = 1;
    r.whip.p1 = {nan, nan};
    for (part_type& part : r.part) {
      part.root = 5;
      part.num_decendents = 9;
      for (int& d : part.decendent) d = 3;
      part.moment_factor = nan;
      part.orientation = 1e30f;
      part.mass = nan;
      part.muscle.bend_angle = 1e30f;
      part.mid = part.old_mid = {nan, 1e38f};
      part.end = part.old_end = {-1e38f, nan};
    }
  });
  a_swimmer_is_born(s, 100.0f, -200.0f, 30.0f, 75.0f);
  const swimmer_type reborn = swimmer(s);
  // Comparing the bytes covers the full array, including parts this body does not have, and would
  // catch a leftover NaN or a changed sign of zero. Birth must therefore set the unused parts too.
  EXPECT_EQ(std::memcmp(&reborn.part, &clean.part, sizeof clean.part), 0);
  EXPECT_EQ(reborn.whip.exists, 0);
  EXPECT_EQ(reborn.whip.p1.x, 0.0f);
  EXPECT_EQ(reborn.color_shift, clean.color_shift);
  EXPECT_EQ(reborn.mass, clean.mass);
  EXPECT_EQ(reborn.center_of_mass.x, clean.center_of_mass.x);
  EXPECT_EQ(reborn.center_of_mass.y, clean.center_of_mass.y);
}

// A single part has no joint to bend, so the body makes no stroke: over 200 frames it neither
// moves nor burns energy.
TEST_F(SwimmersTest, OnePartSwimbotHasNoDescendantsAndNeverSwimsByItself) {
  const int s = add_swimmer(test_pools::random_dna_with_parts(1), {500.0f, 500.0f}, 2000, 100.0f);
  ASSERT_EQ(swimmer(s).num_parts, 1);
  EXPECT_EQ(swimmer(s).part[1].num_decendents, 0);
  for (int frame = 0; frame < 200; frame++) compute_all_swimmers();
  const swimmer_type sw = swimmer(s);
  EXPECT_EQ(sw.part[1].muscle.bend_angle, 0.0f);
  EXPECT_FLOAT_EQ(sw.position.x, 500.0f);
  EXPECT_FLOAT_EQ(sw.position.y, 500.0f);
  EXPECT_FLOAT_EQ(sw.energy, 100.0f);
}

// ---------------------------------------------------------------------------
// Cloning, death, genome births.

TEST_F(SwimmersTest, CloneSharesEnergyAndPushesApart) {
  // The parent's 90 is split into 45 and 45, so a clone costs the pool nothing.
  const int parent = add_swimmer(frog, {0.0f, 0.0f}, 5000, 90.0f, 45.0f);
  const float pool_before = pond_energy_level();
  clone_swimmer(parent);
  ASSERT_EQ(get_number_of_swimmers(), 2);
  const swimmer_type p = swimmer(parent);
  const swimmer_type c = swimmer(1);
  EXPECT_EQ(p.energy, 45.0f);
  EXPECT_EQ(c.energy, 45.0f);
  // Checking the difference leaves open how the push is shared: the two part at 6 units a frame
  // along x, equally along y, with spins 4 apart.
  EXPECT_EQ(p.velocity.x - c.velocity.x, 6.0f);
  EXPECT_EQ(p.velocity.y, c.velocity.y);
  EXPECT_EQ(p.spin - c.spin, 4.0f);
  EXPECT_EQ(c.age, 5000u);
  EXPECT_EQ(c.orientation, 45.0f);
  // The genes are copied byte for byte, with no mutation.
  EXPECT_EQ(std::memcmp(c.dna.gene, p.dna.gene, NUM_GENES), 0);
  EXPECT_GE(c.timer, 0.0f);
  EXPECT_LT(c.timer, 100.0f);
  EXPECT_EQ(pond_energy_level(), pool_before);
}

TEST_F(SwimmersTest, CloningStopsAtNineHundredNinetyNineLiving) {
  // Slots 0 to 997 are filled, so the clone takes 998 and brings the living to 999. The next call
  // is refused although slot 999 is still free.
  test_pools::fill_swimmers(998, frog);
  clone_swimmer(5);
  EXPECT_EQ(get_number_of_swimmers(), 999);
  EXPECT_TRUE(get_swimmer_alive(998));
  const float energy_of_parent = swimmer(5).energy;
  clone_swimmer(5);
  EXPECT_EQ(get_number_of_swimmers(), 999);
  EXPECT_FALSE(get_swimmer_alive(999));
  // A refused clone must leave the parent's energy whole; halving it before the check would lose
  // half of it.
  EXPECT_EQ(swimmer(5).energy, energy_of_parent);
}

// A death has to release those who name the dead swimbot as mate, or they would chase an empty
// slot and later whoever is born there. The release goes by chosen_mate and covers one that has
// turned to food, while a swimbot naming another mate is left alone.
TEST_F(SwimmersTest, KillingReturnsEnergyAndReleasesItsPursuers) {
  const int victim = add_swimmer(frog, {0.0f, 0.0f}, 2000, 33.0f);
  const int lover = add_swimmer(frog, {50.0f, 0.0f});
  const int hungry = add_swimmer(frog, {-50.0f, 0.0f});  // turned to food, still names the victim
  const int other = add_swimmer(frog, {0.0f, 50.0f});
  edit_swimmer(lover, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = victim;
  });
  edit_swimmer(hungry, [&](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    r.brain.chosen_mate = victim;
  });
  edit_swimmer(other, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = lover;
  });
  edit_swimmer(victim, [&](swimmer_type& r) { r.brain.state = PURSUING_FOOD; });
  const float pool_before = pond_energy_level();
  kill_swimmer(victim);
  EXPECT_FLOAT_EQ(pond_energy_level(), pool_before + 33.0f);
  EXPECT_EQ(get_number_of_swimmers(), 3);
  EXPECT_EQ(swimmer(lover).brain.state, LOOKING_FOR_MATE);
  EXPECT_EQ(swimmer(hungry).brain.state, LOOKING_FOR_MATE);
  EXPECT_EQ(swimmer(other).brain.state, PURSUING_MATE);
  // The dead record keeps its last values.
  const swimmer_type dead = swimmer(victim);
  EXPECT_FALSE(dead.alive);
  EXPECT_EQ(dead.energy, 33.0f);
  EXPECT_EQ(dead.brain.state, PURSUING_FOOD);
  EXPECT_FLOAT_EQ(dead.position.x, 0.0f);
  // The stale energy of dead slots comes back too when all are killed.
  kill_all_swimmers();
  // The victim's 33 comes in twice, once from kill_swimmer and once from its stale record, and the
  // three living add 100 each.
  EXPECT_FLOAT_EQ(pond_energy_level(), pool_before + 33.0f + 33.0f + 300.0f);
  EXPECT_EQ(get_number_of_swimmers(), 0);
  population_event_counts_type counts;
  get_population_event_counts(&counts);
  // The victim counts once and kill_all_swimmers adds the three that were still alive.
  EXPECT_EQ(counts.deaths, 4u);  // a dead slot killed again is no new death
  EXPECT_EQ(counts.births_by_mating, 0u);
}

// A handle names one swimbot: it reads none once that swimbot has died, and stays none
// when a newborn takes the slot, when a pool file's record fills it or a new pool begins.
TEST_F(SwimmersTest, HandlesReadNoneOnceTheirSwimbotIsGoneWhoeverTakesTheSlot) {
  // Anything that names no living swimbot reads -1: a handle made from -1 or from a free slot, an
  // empty handle, and one whose slot lies just past the table.
  EXPECT_EQ(swimmer_slot_of(swimmer_handle_of(-1)), -1);
  EXPECT_EQ(swimmer_slot_of(swimmer_handle_of(4)), -1);  // a free slot
  EXPECT_EQ(swimmer_slot_of(swimmer_handle{}), -1);
  EXPECT_EQ(swimmer_slot_of(swimmer_handle{MAX_SWIMMERS, 1}), -1);

  const int first = add_swimmer(frog, {0.0f, 0.0f});
  const int neighbour = add_swimmer(frog, {100.0f, 0.0f});
  const swimmer_handle held = swimmer_handle_of(first);
  const swimmer_handle other = swimmer_handle_of(neighbour);
  // Sixty frames of moving and ageing must not end a handle; only the loss of its swimbot does.
  for (uint32_t frame = 1; frame <= 60; ++frame) test_pools::step_frame(frame);
  EXPECT_EQ(swimmer_slot_of(held), first);

  kill_swimmer(first);
  EXPECT_EQ(swimmer_slot_of(held), -1);
  // The freed slot is the first one taken again, so the old handle now points at a living
  // stranger. A check for a living slot would not be enough to refuse it.
  EXPECT_EQ(add_swimmer(frog, {0.0f, 0.0f}), first);  // a newborn in the same slot
  EXPECT_EQ(swimmer_slot_of(held), -1);
  EXPECT_EQ(swimmer_slot_of(other), neighbour);
  const swimmer_handle newborn = swimmer_handle_of(first);
  EXPECT_EQ(swimmer_slot_of(newborn), first);

  // A record set into the slot (as a pool file's are) is another swimbot.
  set_swimmer_data(first, swimmer(first));
  // Even writing a swimbot's own record back ends its handles, because the slot counts as filled
  // anew.
  EXPECT_EQ(swimmer_slot_of(newborn), -1);

  // A new pool refills the low slots: no handle from the old pool names one of them.
  const swimmer_handle before_new_pool = swimmer_handle_of(first);
  // The froggies fill slot 0 again, so the old handle is refused although a living swimbot is
  // there.
  initialize_all_swimmers(SWIMMER_INITIALIZATION_FROGGY);
  ASSERT_TRUE(get_swimmer_alive(first));
  EXPECT_EQ(swimmer_slot_of(before_new_pool), -1);
  EXPECT_EQ(swimmer_slot_of(other), -1);
}

// Emptying the population and the food draws nothing from the random stream and leaves the
// pool's energy where it is.
TEST_F(SwimmersTest, ClearingEmptiesTheTablesWithoutDrawing) {
  test_pools::start_new_pool();
  ASSERT_GT(get_number_of_swimmers(), 0);
  ASSERT_GT(number_of_food_bits(), 0);
  // Something must be held, and the criterion must differ from normal, for the resets checked
  // below to show.
  const int grabbed = grab_swimmer_at_pond_location(position_of_swimmer(0));
  ASSERT_NE(grabbed, -1);
  set_attraction_criterion(HYPER_ATTRACTION);
  // The random state is read after all preparation, so any draw made by the two clearing calls
  // would change it.
  const uint32_t stream = K_get_random_state();
  const float energy = pond_energy_level();
  clear_swimmers();
  clear_food();
  EXPECT_EQ(K_get_random_state(), stream);
  // Unlike kill_all_swimmers, clearing gives the pool nothing for the swimbots it removes, and it
  // counts no deaths.
  EXPECT_EQ(pond_energy_level(), energy);
  EXPECT_EQ(get_number_of_swimmers(), 0);
  EXPECT_EQ(number_of_food_bits(), 0);
  EXPECT_EQ(get_grabbed_swimmer(), -1);
  EXPECT_EQ(grabbed_food_bit(), -1);
  EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);
  population_event_counts_type counts;
  get_population_event_counts(&counts);
  EXPECT_EQ(counts.deaths, 0u);
}

TEST_F(SwimmersTest, KillingOutsideTheTableStops) {
  // The death tests match the text of the failed condition, one for each end of the table: -1 just
  // below it and MAX_SWIMMERS just above.
  EXPECT_DEATH(kill_swimmer(-1), "swimmer_index >= 0");
  EXPECT_DEATH(kill_swimmer(MAX_SWIMMERS), "swimmer_index < MAX_SWIMMERS");
}

TEST_F(SwimmersTest, GenomeBirthIsFullGrownAndCostsThePoolFifty) {
  // -7 is no slot and no failure value, so it shows whether the call wrote its result.
  int s = -7;
  EXPECT_TRUE(a_swimmer_is_born_from_genome(&s, frog, {300.0f, 400.0f}));
  EXPECT_EQ(s, 0);
  // Age 1000 is full growth, so the swimbot skips the growing that a mated newborn goes through
  // from age 0.
  EXPECT_EQ(swimmer(s).age, 1000u);
  EXPECT_EQ(swimmer(s).energy, 50.0f);
  EXPECT_FLOAT_EQ(pond_energy_level(), 35000.0f - 50.0f);
  test_pools::fill_swimmers(MAX_SWIMMERS, frog);
  const float pool_before = pond_energy_level();
  // With no free slot the birth must fail before it is paid for: the index becomes -1 and the pool
  // keeps its 50.
  EXPECT_FALSE(a_swimmer_is_born_from_genome(&s, frog, {300.0f, 400.0f}));
  EXPECT_EQ(s, -1);
  EXPECT_EQ(pond_energy_level(), pool_before);
}

TEST_F(SwimmersTest, GenomeFileRoundTripBringsAFullGrownTwin) {
  // The age of 7000 differs from a genome birth's 1000, which shows below that the file carries
  // genes and not the age.
  const int original = add_swimmer(frog, {0.0f, 0.0f}, 7000);
  const char* name = "swimmers_test_genome.dna";
  ASSERT_TRUE(save_swimmer(original, name));
  int s = -7;
  ASSERT_TRUE(load_swimmer(&s, name, {250.0f, -250.0f}));
  EXPECT_EQ(s, 1);
  const swimmer_type twin = swimmer(s);
  EXPECT_EQ(std::memcmp(twin.dna.gene, frog.gene, NUM_GENES), 0);
  EXPECT_EQ(twin.age, 1000u);
  EXPECT_FLOAT_EQ(twin.position.x, 250.0f);
  EXPECT_FLOAT_EQ(pond_energy_level(), 35000.0f - 50.0f);

  const float pool_before = pond_energy_level();
  // A missing file must fail before a slot is taken or the pool is charged, so slot 2 stays free
  // and the energy is unchanged.
  EXPECT_FALSE(load_swimmer(&s, "swimmers_test_no_such_genome.dna", {0.0f, 0.0f}));
  EXPECT_EQ(get_number_of_swimmers(), 2);
  EXPECT_FALSE(get_swimmer_alive(2));
  EXPECT_EQ(pond_energy_level(), pool_before);
}

// ---------------------------------------------------------------------------
// Surveys.

TEST_F(SwimmersTest, RankingsAndAveragesOfAnEmptyPool) {
  // With nobody alive the rankings give -1, which is no slot, and the averages give 0 where a
  // plain division would be 0 / 0.
  EXPECT_EQ(best_mate_pursuer(), -1);
  EXPECT_EQ(most_pursued(), -1);
  EXPECT_EQ(biggest_eater(), -1);
  EXPECT_EQ(most_efficient(), -1);
  EXPECT_EQ(measure_swimmer_energy(), 0.0f);
  EXPECT_EQ(get_average_num_offspring(), 0.0f);
  EXPECT_EQ(get_average_energy_efficiency(), 0.0f);
}

TEST_F(SwimmersTest, RankingsTakeTheStrictlyHighestLowestSlotFirstAndSkipTheDead) {
  for (int i = 0; i < 4; i++) add_swimmer(frog, {100.0f * static_cast<float>(i), 0.0f}, 2000, 10.0f * static_cast<float>(i + 1));
  // Slot 0 has the most offspring but is dead by the time of the ranking, so its record must be
  // passed over.
  edit_swimmer(0, [](swimmer_type& r) { r.num_offspring_as_pursuer = 9; });  // dies below
  edit_swimmer(1, [](swimmer_type& r) {
    r.num_offspring_as_pursuer = 2;
    r.num_food_bits_eaten = 4;
    r.energy_efficiency = -5.0f;
  });
  edit_swimmer(2, [](swimmer_type& r) {
    r.num_offspring_as_pursuer = 2;
    r.num_offspring_as_pursued = 1;
    r.energy_efficiency = -2.0f;
  });
  edit_swimmer(3, [](swimmer_type& r) { r.energy_efficiency = -3.0f; });
  kill_swimmer(0);
  // Slots 1 and 2 tie with two offspring, and the lower slot wins because a later one must be
  // strictly higher.
  EXPECT_EQ(best_mate_pursuer(), 1);
  EXPECT_EQ(most_pursued(), 2);
  EXPECT_EQ(biggest_eater(), 1);
  // The efficiencies are -5, -2 and -3, so the best is -2 in slot 2; a search that began from 0
  // would find nobody.
  EXPECT_EQ(most_efficient(), 2);
  EXPECT_FLOAT_EQ(measure_swimmer_energy(), 20.0f + 30.0f + 40.0f);
  // The living have 2, 3 and 0 offspring in both roles together, which gives 5 / 3.
  EXPECT_FLOAT_EQ(get_average_num_offspring(), 5.0f / 3.0f);
  EXPECT_FLOAT_EQ(get_average_energy_efficiency(), -10.0f / 3.0f);
}

TEST_F(SwimmersTest, CentroidOfSwimbotsInASquare) {
  // The flag starts true, so the call has to clear it itself when the square is empty; the given
  // centre then comes back as the result.
  bool found = true;
  vector_2D_type c = centroid_of_swimmers_in_area({123.0f, -45.0f}, 500.0, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(c.x, 123.0f);
  EXPECT_EQ(c.y, -45.0f);

  add_swimmer(frog, {100.0f, 100.0f});
  add_swimmer(frog, {200.0f, 300.0f});
  add_swimmer(frog, {250.0f, 0.0f});  // exactly on the square's edge: outside
  add_swimmer(frog, {-100.0f, 0.0f});
  // The size is the full side, so the square reaches 250 each way. (100, 100) and (-100, 0) are
  // inside and average (0, 50); (200, 300) lies too high.
  c = centroid_of_swimmers_in_area({0.0f, 0.0f}, 500.0, &found);
  EXPECT_TRUE(found);
  EXPECT_FLOAT_EQ(c.x, 0.0f);
  EXPECT_FLOAT_EQ(c.y, 50.0f);
}

TEST_F(SwimmersTest, DenseClumpSearchWalksTowardTheCrowd) {
  // Slot 0 stands alone; thirty swimbots crowd 600 units away.
  add_swimmer(frog, {-2000.0f, -2000.0f});
  // The crowd spans x from -1500 to -1355 with its mean at -1427.5, so the result must come close
  // to the crowd and not to slot 0, where a search by slot order would begin.
  for (int i = 0; i < 30; i++) add_swimmer(frog, {-1500.0f + 5.0f * static_cast<float>(i), -1700.0f});
  const vector_2D_type clump = get_centroid_of_dense_clump_of_swimmers(300.0);
  EXPECT_LT(K_distance_2D(clump, {-1430.0f, -1700.0f}), 300.0);
}

TEST_F(SwimmersTest, GroupsOfLoversAndCompetitors) {
  for (int i = 0; i < 8; i++) add_swimmer(frog, {30.0f * static_cast<float>(i), 0.0f});
  // Sets both the state and the slot, since a chosen mate counts for the groups only while its
  // swimbot is pursuing it.
  auto pursue = [](int s, int mate) {
    edit_swimmer(s, [&](swimmer_type& r) {
      r.brain.state = PURSUING_MATE;
      r.brain.chosen_mate = mate;
    });
  };
  swimmer_group_type g{};
  // Finding none still fills in the group: it takes the asked kind and zero members, so no earlier
  // group remains.
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindMutualLove), 0);
  get_swimmer_group(&g);
  EXPECT_EQ(g.kind, SwimmerGroupKindMutualLove);
  EXPECT_EQ(g.num_swimmers, 0);

  pursue(0, 3);
  pursue(3, 0);
  pursue(1, 2);
  pursue(2, 1);
  // Two pairs exist, 0 with 3 and 1 with 2, yet the result is 1: it tells that a group was found,
  // not how many there are.
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindMutualLove), 1);
  get_swimmer_group(&g);
  EXPECT_EQ(g.num_swimmers, 2);
  EXPECT_EQ(g.swimmer_ID[0], 3);  // the pair whose first member has the highest slot
  EXPECT_EQ(g.swimmer_ID[1], 0);

  // The mutual pairs of slots 0 to 3 must not pass for a triangle, which needs three different
  // swimbots in a ring.
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 0);
  pursue(4, 6);
  pursue(6, 5);
  pursue(5, 4);
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 1);
  get_swimmer_group(&g);
  EXPECT_EQ(g.num_swimmers, 3);
  // The ring is listed from its highest slot along the pursuit: 6 wants 5, 5 wants 4, and 4 wants
  // 6.
  EXPECT_EQ(g.swimmer_ID[0], 6);
  EXPECT_EQ(g.swimmer_ID[1], 5);
  EXPECT_EQ(g.swimmer_ID[2], 4);
  // Killing 5 turns its pursuer 6 back to looking, which opens the ring.
  kill_swimmer(5);
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindLoveTriangle), 0);

  // Resources: bit 1 is wanted by three, bit 0 by one; of bit 1's pursuers one is too far.
  put_food_bit({0.0f, 100.0f});
  put_food_bit({60.0f, 100.0f});
  // This one is 600 units from bit 1. It adds to the bit's pursuers but is left out of the group.
  const int far_away = add_swimmer(frog, {60.0f, 700.0f});
  auto hunt = [](int s, int bit) {
    edit_swimmer(s, [&](swimmer_type& r) {
      r.brain.state = PURSUING_FOOD;
      r.brain.chosen_food_bit = bit;
    });
  };
  hunt(0, 0);
  hunt(1, 1);
  hunt(2, 1);
  hunt(far_away, 1);
  edit_swimmer(3, [](swimmer_type& r) {
    r.brain.state = LOOKING_FOR_FOOD;  // no longer pursuing: not counted
    r.brain.chosen_food_bit = 1;
  });
  EXPECT_EQ(set_swimmer_group(SwimmerGroupKindResources), 1);
  get_swimmer_group(&g);
  EXPECT_EQ(g.kind, SwimmerGroupKindResources);
  // Bit 1 has the most pursuers; slots 1 and 2 are near it and are listed in slot order.
  EXPECT_EQ(g.num_swimmers, 2);
  EXPECT_EQ(g.swimmer_ID[0], 1);
  EXPECT_EQ(g.swimmer_ID[1], 2);
}

TEST_F(SwimmersTest, ChangingTheCriterionMakesEveryPursuerDropItsMate) {
  const int a = add_swimmer(frog, {0.0f, 0.0f});
  const int b = add_swimmer(frog, {40.0f, 0.0f});
  edit_swimmer(a, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = b;
  });
  edit_swimmer(b, [&](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    r.brain.chosen_mate = a;
  });
  set_attraction_criterion(BIG_ATTRACTION);
  EXPECT_EQ(get_attraction_criterion(), BIG_ATTRACTION);
  EXPECT_EQ(swimmer(a).brain.state, LOOKING_FOR_MATE);
  EXPECT_EQ(swimmer(a).brain.chosen_mate, -1);
  // A swimbot busy with food keeps its state and even its old mate's slot; the change of criterion
  // resets those in PURSUING_MATE.
  EXPECT_EQ(swimmer(b).brain.state, PURSUING_FOOD);
  EXPECT_EQ(swimmer(b).brain.chosen_mate, a);
}

// ---------------------------------------------------------------------------
// The mouse.

TEST_F(SwimmersTest, GrabTakesTheNearestInsideTheBoxAndReleaseThrowsIt) {
  const int far = add_swimmer(frog, {0.0f, 0.0f});
  const int near = add_swimmer(frog, {12.0f, 0.0f});
  const int outside = add_swimmer(frog, {0.0f, 25.0f});
  const float frequency = swimmer(near).part[2].muscle.frequency;
  // From (10, 2) the swimbot at (12, 0) is about 2.8 away and the one at the origin about 10.2,
  // while (0, 25) is 23 above and outside the box.
  EXPECT_EQ(grab_swimmer_at_pond_location({10.0f, 2.0f}), near);
  EXPECT_EQ(get_grabbed_swimmer(), near);
  // A held swimbot's muscles run at twice their frequency, and release has to undo this exactly.
  EXPECT_EQ(swimmer(near).part[2].muscle.frequency, 2.0f * frequency);
  EXPECT_EQ(swimmer(far).part[2].muscle.frequency, frequency);
  EXPECT_EQ(swimmer(outside).part[2].muscle.frequency, frequency);

  EXPECT_TRUE(move_grabbed_swimmer_to_pond_location({100.0f, 50.0f}));
  // Two moves are needed because the throw comes from the last step: (103, 54) - (100, 50) gives
  // the velocity (3, 4).
  EXPECT_TRUE(move_grabbed_swimmer_to_pond_location({103.0f, 54.0f}));
  const swimmer_type moved = swimmer(near);
  EXPECT_NEAR(moved.center_of_mass.x, 103.0f, 1e-3);
  EXPECT_NEAR(moved.center_of_mass.y, 54.0f, 1e-3);

  EXPECT_TRUE(release_grabbed_swimmer());
  const swimmer_type thrown = swimmer(near);
  EXPECT_NEAR(thrown.velocity.x, 3.0f, 1e-3);
  EXPECT_NEAR(thrown.velocity.y, 4.0f, 1e-3);
  EXPECT_EQ(thrown.timer_delta, 0.0f);
  EXPECT_EQ(thrown.part[2].muscle.frequency, frequency);
  EXPECT_EQ(get_grabbed_swimmer(), -1);
  // After the release nothing is held, so a second release and a move both report false.
  EXPECT_FALSE(release_grabbed_swimmer());
  EXPECT_FALSE(move_grabbed_swimmer_to_pond_location({0.0f, 0.0f}));
  EXPECT_EQ(grab_swimmer_at_pond_location({-500.0f, -500.0f}), -1);
}

TEST_F(SwimmersTest, WindowPixelsReachTheSwimbotThroughACamera) {
  // The view is 800 units wide on 800 pixels, so one pixel is one unit and a shift of 100 pixels
  // misses the swimbot by 100 units.
  const K_camera_type camera = {800, 800, -400.0f, 400.0f, -400.0f, 400.0f};
  const int s = add_swimmer(frog, {100.0f, -50.0f});
  K_pixel_type pixel = pixel_of_pond_point(camera, 100.0, -50.0);
  EXPECT_EQ(grab_swimmer_at_pond_location(pond_point_of_pixel(camera, pixel.x + 100, pixel.y)), -1);
  EXPECT_EQ(grab_swimmer_at_pond_location(pond_point_of_pixel(camera, pixel.x, pixel.y)), s);
  pixel = pixel_of_pond_point(camera, -200.0, 150.0);
  EXPECT_TRUE(move_grabbed_swimmer_to_pond_location(pond_point_of_pixel(camera, pixel.x, pixel.y)));
  // The point has gone to whole pixels and back, so it can be off by about a unit in each
  // direction.
  EXPECT_NEAR(swimmer(s).center_of_mass.x, -200.0f, 1.5f);
  EXPECT_NEAR(swimmer(s).center_of_mass.y, 150.0f, 1.5f);
  EXPECT_TRUE(release_grabbed_swimmer());
}

TEST_F(SwimmersTest, DraggedSwimbotStaysInsideThePool) {
  const int s = add_swimmer(frog, {0.0f, 0.0f});
  ASSERT_EQ(grab_swimmer_at_pond_location({0.0f, 0.0f}), s);
  // The edge test sees the body as it was before the move, so the first step may leave
  // it across the edge; the next step pushes it in.
  move_grabbed_swimmer_to_pond_location({-3999.0f, 0.0f});
  move_grabbed_swimmer_to_pond_location({-3999.0f, 0.0f});
  const swimmer_type sw = swimmer(s);
  EXPECT_GT(sw.position.x, -3990.0f);
  // The pool's edge is at x -4000, and it is the parts, not just the centre, that must be inside.
  for (int p = 1; p <= sw.num_parts; p++) EXPECT_GT(sw.part[p].end.x, -4000.0f) << p;
  release_grabbed_swimmer();
}

// ---------------------------------------------------------------------------
// Ageing, the muscle clock and the body.

TEST_F(SwimmersTest, MuscleClockByAgeAndEnergy) {
  // The step adds one to the age before it sets the clock. From 39499 the age becomes 39500, and
  // (40000 - 39500) / 1000 gives 0.5; from 38999 it is 39000 and still full speed.
  struct Case {
    uint32_t age_before;
    float energy;
    float timer_delta_before;
    float timer_delta_after;
  } cases[] = {
      {5000, 0.05f, 0.7f, 0.1f},    // exhausted: the slowest weak clock
      {5000, 0.1f, 0.7f, 0.1f},
      {5000, 0.5f, 0.7f, 0.5f},     // weak: follows the energy
      {5000, 80.0f, 0.5f, 0.51f},   // recovers by 0.01 a frame
      {5000, 80.0f, 0.995f, 1.0f},  // up to 1
      {39499, 80.0f, 1.0f, 0.5f},   // old: half speed at 39500
      {38999, 80.0f, 1.0f, 1.0f},   // old age starts at 39000
      {39999, 80.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const int s = add_swimmer(frog, {0.0f, 0.0f}, c.age_before, c.energy);
    edit_swimmer(s, [&](swimmer_type& r) {
      // The old delta matters only in the rows that recover, where 0.01 is added up to a limit of
      // 1; the weak and the old get theirs from energy or age.
      r.timer_delta = c.timer_delta_before;
      r.timer = 10.0f;
    });
    compute_swimmer(s);
    const swimmer_type sw = swimmer(s);
    EXPECT_FLOAT_EQ(sw.timer_delta, c.timer_delta_after) << c.age_before << " " << c.energy;
    // The timer moves on by the new delta, so the delta has to be settled first.
    EXPECT_FLOAT_EQ(sw.timer, 10.0f + c.timer_delta_after);
    EXPECT_EQ(sw.age, c.age_before + 1);
    // Frees the slot so that the next case is again alone in the pool.
    kill_swimmer(s);
  }
}

TEST_F(SwimmersTest, DeathFromOldAgeComesAfterFrameFortyThousand) {
  const int old = add_swimmer(frog, {0.0f, 0.0f}, 39999, 70.0f);
  // One frame takes this one to 40001 and it dies, giving its 60 back; the other reaches 40000 and
  // lives. The limit is passed, not reached.
  const int older = add_swimmer(frog, {500.0f, 0.0f}, 40000, 60.0f);
  const float pool_before = pond_energy_level();
  compute_swimmer(older);
  EXPECT_FALSE(get_swimmer_alive(older));
  EXPECT_EQ(swimmer(older).age, 40001u);
  EXPECT_FLOAT_EQ(pond_energy_level(), pool_before + 60.0f);
  compute_swimmer(old);
  EXPECT_TRUE(get_swimmer_alive(old));
  EXPECT_EQ(swimmer(old).age, 40000u);
}

// The first frame gives a size to a body that was a single point. Taken as movement, that jump
// would push the swimbot and cost energy, so the old mids are expected to equal the new ones.
TEST_F(SwimmersTest, NewbornsFirstFrameCostsNothing) {
  const int s = reincarnate_dead_swimmer();
  edit_swimmer(s, [&](swimmer_type& r) { r.dna = frog; });
  a_swimmer_is_born(s, 200.0f, 200.0f, 10.0f, 60.0f);
  const float pool_before = pond_energy_level();
  compute_swimmer(s);
  const swimmer_type sw = swimmer(s);
  EXPECT_EQ(sw.age, 1u);
  EXPECT_EQ(sw.energy, 60.0f);
  EXPECT_EQ(pond_energy_level(), pool_before);
  EXPECT_EQ(sw.velocity.x, 0.0f);
  EXPECT_EQ(sw.velocity.y, 0.0f);
  for (int p = 1; p <= sw.num_parts; p++) {
    EXPECT_EQ(sw.part[p].old_mid.x, sw.part[p].mid.x);
    EXPECT_EQ(sw.part[p].old_mid.y, sw.part[p].mid.y);
  }
  // Later frames grow the body, which moves the parts and costs energy.
  for (int frame = 0; frame < 300; frame++) compute_swimmer(s);
  EXPECT_LT(swimmer(s).energy, 60.0f);
}

TEST_F(SwimmersTest, YoungBodyIsLaidOutAtItsSizeAroundItsCentreOfMass) {
  const int s = add_swimmer(frog, {300.0f, -300.0f}, 500);
  const swimmer_type sw = swimmer(s);
  for (int p = 1; p <= sw.num_parts; p++) {
    // Each part hangs from the end of its root part, so its length in the pool is the distance
    // between the two ends. At age 500 that is half the full length, as growth ends at 1000.
    const vector_2D_type parent_end = sw.part[sw.part[p].root].end;
    EXPECT_NEAR(K_distance_2D(sw.part[p].end, parent_end), 0.5 * sw.part[p].length, 1e-3) << p;
  }
  EXPECT_NEAR(sw.center_of_mass.x, 300.0f, 1e-3);
  EXPECT_NEAR(sw.center_of_mass.y, -300.0f, 1e-3);
  // A swimbot's reported position is its centre of mass, the same point at which add_swimmer
  // placed it.
  const vector_2D_type com = position_of_swimmer(s);
  EXPECT_EQ(com.x, sw.center_of_mass.x);
}

TEST_F(SwimmersTest, ExhaustedSwimbotDiesWithNothingToReturn) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 5000, 100.0f);
  // A still body has no strokes to pay for, so the cost of a frame is measured once the legs are
  // swinging.
  for (int frame = 0; frame < 20; frame++) compute_swimmer(s);  // get the legs moving
  const swimmer_type moving = swimmer(s);
  compute_swimmer(s);
  const float cost = moving.energy - swimmer(s).energy;
  ASSERT_GT(cost, 0.0f);

  // The moving body is put back with a hundredth of what a frame cost, so the next step asks for
  // more than is left.
  edit_swimmer(s, [&](swimmer_type& r) {
    r = moving;
    r.energy = cost * 0.01f;
  });
  const float pool_before = pond_energy_level();
  compute_swimmer(s);
  const swimmer_type dead = swimmer(s);
  EXPECT_FALSE(dead.alive);
  // The energy stops at exactly 0 and does not go negative, so the death takes nothing out of the
  // pool either.
  EXPECT_EQ(dead.energy, 0.0f);
  EXPECT_EQ(pond_energy_level(), pool_before);
}

TEST_F(SwimmersTest, SwimmingReturnsTheBurntEnergyToThePool) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 5000, 100.0f);
  const float total_before = pond_energy_level() + swimmer(s).energy;
  for (int frame = 0; frame < 300; frame++) compute_all_swimmers();
  const swimmer_type sw = swimmer(s);
  EXPECT_LT(sw.energy, 100.0f);
  // Each transfer into a pool of 35000 rounds to its float spacing (1/256).
  EXPECT_NEAR(pond_energy_level() + sw.energy, total_before, 300 * 0.002);
  // At least half of the burnt energy must show up in the pool; the tolerance above could
  // otherwise hide transfers lost to rounding.
  EXPECT_GT(pond_energy_level(), 35000.0f + 0.5f * (100.0f - sw.energy));
  EXPECT_GT(K_distance_2D(sw.position, {0.0f, 0.0f}), 1.0);  // the froggy swims
}

TEST_F(SwimmersTest, EdgePushesTheBodyBackInsideAndTurnsItAround) {
  // The centre is 10 units inside the edge at -4000, but the seven-part body reaches across it,
  // and the test goes by the parts.
  const int s = add_swimmer(frog, {-3990.0f, 0.0f}, 2000, 100.0f, 90.0f);
  edit_swimmer(s, [](swimmer_type& r) {
    r.velocity = {-2.0f, 1.0f};
    r.brain.focus_direction = {0.0f, 1.0f};
  });
  compute_boundary_collisions(s);
  const swimmer_type sw = swimmer(s);
  EXPECT_GT(sw.position.x, -3990.0f);
  // Only the velocity across the edge is turned around: (-2, 1) becomes (2, 1). The focus, which
  // ran along the edge, is tilted inward and keeps its length of 1.
  EXPECT_EQ(sw.velocity.x, 2.0f);
  EXPECT_EQ(sw.velocity.y, 1.0f);
  EXPECT_GT(sw.brain.focus_direction.x, 0.0f);
  EXPECT_NEAR(K_magnitude_2D(sw.brain.focus_direction), 1.0, 1e-6);
  for (int p = 1; p <= sw.num_parts; p++) EXPECT_GT(sw.part[p].end.x, -4000.0f) << p;
}

TEST_F(SwimmersTest, GreatWallPushesOnlyAwayFromTheTopAndBottomBands) {
  // Move the horizontal wall up to y 3810..3870 through the pool's own mouse handling.
  pond_obstacle_type wall{};
  get_pond_obstacle_2(&wall);
  const vector_2D_type middle{static_cast<float>((wall.left + wall.right) / 2),
                              static_cast<float>((wall.bottom + wall.top) / 2)};
  // The wall is grabbed at its middle, so moving it to y 3840 puts the middle there; with its
  // thickness of 60 the bottom comes to 3810.
  set_pond_mouse_position(middle);
  ASSERT_TRUE(grab_pond_obstacle_at(middle));
  move_grabbed_pond_obstacle_to({middle.x, 3840.0f});
  release_grabbed_pond_obstacle();
  get_pond_obstacle_2(&wall);
  ASSERT_EQ(wall.bottom, 3810.0);
  // Must follow the move, so that the collision step works with the wall's new place.
  initialize_swimmer_pond_world();

  struct Case {
    float y;
    // Both bodies reach up into the wall while moving up, but the one at 3801 is left alone: the
    // band along the pool's top begins between the two heights.
    bool pushed;
  } cases[] = {{3790.0f, true}, {3801.0f, false}};
  for (const Case& c : cases) {
    const int s = add_swimmer(frog, {middle.x, c.y}, 2000, 100.0f, 0.0f);  // legs reach up into the wall
    edit_swimmer(s, [](swimmer_type& r) { r.velocity = {0.0f, 1.5f}; });
    compute_boundary_collisions(s);
    const swimmer_type sw = swimmer(s);
    if (c.pushed) {
      EXPECT_LT(sw.position.y, c.y);
      EXPECT_EQ(sw.velocity.y, -1.5f);
      EXPECT_LT(sw.brain.focus_direction.y, 0.0f);
    } else {
      EXPECT_EQ(sw.position.y, c.y);
      EXPECT_EQ(sw.velocity.y, 1.5f);
    }
    kill_swimmer(s);
  }
}

TEST_F(SwimmersTest, VerticalWallPushesToTheSideItIsOn) {
  pond_obstacle_type wall{};
  get_pond_obstacle_1(&wall);  // vertical: x -2430 to -2370, y -2950 to -2250
  ASSERT_TRUE(wall.vertical);
  struct Case {
    float x;
    float velocity_x;
    // The first two start 15 units off the wall's right and left sides and move toward it; the
    // third is 170 away and must not be touched.
    float pushed_sign;  // +1 pushed right, -1 pushed left, 0 untouched
  } cases[] = {{-2355.0f, -1.0f, 1.0f}, {-2445.0f, 1.0f, -1.0f}, {-2600.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    const int s = add_swimmer(frog, {c.x, -2600.0f}, 2000, 100.0f, 90.0f);
    edit_swimmer(s, [&](swimmer_type& r) {
      r.velocity = {c.velocity_x, 0.0f};
      r.brain.focus_direction = {0.0f, 1.0f};
    });
    compute_obstacle_collisions(s, wall);
    const swimmer_type sw = swimmer(s);
    if (c.pushed_sign == 0.0f) {
      EXPECT_EQ(sw.position.x, c.x);
      EXPECT_EQ(sw.velocity.x, c.velocity_x);
    } else {
      // Multiplying by the sign lets one check serve both sides: the product is positive when the
      // swimbot has moved away from the wall.
      EXPECT_GT((sw.position.x - c.x) * c.pushed_sign, 0.0f) << c.x;
      EXPECT_EQ(sw.velocity.x, -c.velocity_x) << c.x;
      EXPECT_GT(sw.brain.focus_direction.x * c.pushed_sign, 0.0f) << c.x;
    }
    kill_swimmer(s);
  }
}

TEST_F(SwimmersTest, EnergyEfficiencyCountsAMealAsFiftyBurnt) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 2000, 50.0f);
  struct Case {
    float energy_after;
    // The swimbot covers 100 units, and the result is 1 / (1 + burnt). Ending at 45 means 5 burnt
    // and 1/6; ending at 60 means a meal of 50 and 40 burnt, so 1/41. At 101 one meal leaves -1
    // burnt, the divisor is 0, and 0 is given.
    float expected;
  } cases[] = {{45.0f, 1.0f / 6.0f}, {60.0f, 1.0f / 41.0f}, {50.0f, 1.0f},
               {101.0f, 0.0f}};  // two meals, 49 burnt: the divisor would be 0
  for (const Case& c : cases) {
    edit_swimmer(s, [](swimmer_type& r) {
      r.position = {0.0f, 0.0f};
      r.energy = 50.0f;
    });
    // True begins a measurement: it sets the result to 0 and takes the current place and energy as
    // the start. False ends it against them.
    compute_energy_efficiency(s, true);
    EXPECT_EQ(swimmer(s).energy_efficiency, 0.0f);
    edit_swimmer(s, [&](swimmer_type& r) {
      r.position = {60.0f, 80.0f};
      r.energy = c.energy_after;
    });
    compute_energy_efficiency(s, false);
    EXPECT_FLOAT_EQ(swimmer(s).energy_efficiency, c.expected) << c.energy_after;
  }
}

// ---------------------------------------------------------------------------
// The brain.

TEST_F(SwimmersTest, HungerDecidesOnDecisionFramesOnly) {
  struct Case {
    uint32_t age;
    float energy;
    // Hunger means below 50, so exactly 50 is fed. At age 51 even a hungry swimbot goes on with
    // its pursuit, because age 50 is a decision frame and 51 is not.
    swimmer_brain_state expected;
  } cases[] = {{50, 49.9f, LOOKING_FOR_FOOD}, {50, 50.0f, PURSUING_MATE}, {51, 49.9f, PURSUING_MATE}};
  for (const Case& c : cases) {
    test_pools::start_empty_pool();
    const int s = add_swimmer(frog, {0.0f, 0.0f}, c.age, c.energy);
    const int m = add_swimmer(frog, {100.0f, 0.0f});
    edit_swimmer(s, [&](swimmer_type& r) {
      r.brain.state = PURSUING_MATE;
      r.brain.chosen_mate = m;
    });
    compute_brain_behavior(s);
    EXPECT_EQ(swimmer(s).brain.state, c.expected) << c.age << " " << c.energy;
  }
}

TEST_F(SwimmersTest, FedSwimbotDropsItsFoodAtTheNextDecision) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 100, 80.0f);
  put_food_bit({0.0f, 1000.0f});
  edit_swimmer(s, [](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    r.brain.chosen_food_bit = 0;
  });
  // With no attraction the fed swimbot cannot go straight on to pursuing a mate, so the state
  // shows that it dropped the food.
  set_attraction_criterion(NO_ATTRACTION);
  compute_brain_behavior(s);
  EXPECT_EQ(swimmer(s).brain.state, LOOKING_FOR_MATE);
}

TEST_F(SwimmersTest, VisibleNeighboursAreTheNineteenLowestSlotsInSight) {
  for (int i = 0; i < 26; i++) {
    add_swimmer(frog, {-1000.0f + 10.0f * static_cast<float>(i), 0.0f});
  }
  const int beyond_range = add_swimmer(frog, {-1000.0f + 300.0f, 0.0f});  // exactly 300 from slot 0
  const int looker = 3;
  // The looker is put where slot 0 stood, with slot 0 moved 10 units aside, so that all of the row
  // is in range and the swimbot at 300 is just out of it.
  edit_swimmer(looker, [](swimmer_type& r) { r.position = {-1000.0f, 0.0f}; });
  edit_swimmer(0, [](swimmer_type& r) { r.position = {-1000.0f, 10.0f}; });
  determine_visible_neighbors(looker);
  swimmer_type sw = swimmer(looker);
  ASSERT_EQ(sw.brain.num_visible_neighbors, 19);
  int expected = 0;
  // A swimbot is not its own neighbour, so the expected slots run 0, 1, 2, 4 and on to 19; slots
  // 20 to 25 are in sight but the list is full.
  for (int n = 0; n < 19; n++, expected++) {
    if (expected == looker) expected++;
    EXPECT_EQ(sw.brain.visible_neighbor[n], expected) << n;
  }

  // Alone with a swimbot out of range and one behind the vertical wall (x -2430..-2370).
  test_pools::start_empty_pool();
  const int a = add_swimmer(frog, {-2500.0f, -2600.0f});
  add_swimmer(frog, {-2300.0f, -2600.0f});  // behind the wall, 200 away
  add_swimmer(frog, {-2500.0f, -2300.0f});  // exactly 300 away
  const int seen = add_swimmer(frog, {-2500.0f, -2400.0f});
  determine_visible_neighbors(a);
  sw = swimmer(a);
  // Sight ends before 300 units and does not pass through walls, so of three swimbots just the one
  // 200 units straight up is listed.
  ASSERT_EQ(sw.brain.num_visible_neighbors, 1);
  EXPECT_EQ(sw.brain.visible_neighbor[0], seen);
  EXPECT_TRUE(object_within_view(a, {-2500.0f, -2350.0f}));
  EXPECT_FALSE(object_within_view(a, {-2300.0f, -2600.0f}));
  (void)beyond_range;
}

TEST_F(SwimmersTest, MateChoiceTakesTheFirstBestScoreAboveMinusOne) {
  const int s = add_swimmer(frog, {0.0f, 0.0f});
  const int small = add_swimmer(test_pools::random_dna_with_parts(1), {50.0f, 0.0f});
  const int big_1 = add_swimmer(frog, {0.0f, 50.0f});
  const int big_2 = add_swimmer(frog, {50.0f, 50.0f});
  set_attraction_criterion(BIG_ATTRACTION);
  // The choice works from the stored list of neighbours, so the list must be made first.
  determine_visible_neighbors(s);
  choose_most_attractive_swimbot_as_mate(s);
  EXPECT_EQ(swimmer(s).brain.state, PURSUING_MATE);
  // The two froggies score alike and both beat the one-part body; the lower slot wins the tie.
  EXPECT_EQ(swimmer(s).brain.chosen_mate, big_1);
  (void)small;
  (void)big_2;

  set_attraction_criterion(NO_ATTRACTION);
  choose_most_attractive_swimbot_as_mate(s);
  // Without attraction no neighbour scores above -1, so the swimbot goes back to looking and
  // forgets the mate it had.
  EXPECT_EQ(swimmer(s).brain.state, LOOKING_FOR_MATE);
  EXPECT_EQ(swimmer(s).brain.chosen_mate, -1);
}

TEST_F(SwimmersTest, MatingHalvesBothParentsIntoTheNewborn) {
  const int pursuer = add_swimmer(frog, {0.0f, 0.0f}, 3000, 80.0f);
  const int pursued = add_swimmer(frog, {5.0f, 0.0f}, 4000, 40.0f);
  const int bystander = add_swimmer(frog, {-40.0f, 0.0f});
  edit_swimmer(pursuer, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = pursued;
    r.velocity = {1.0f, 1.0f};
    r.timer_delta = 1.0f;
  });
  edit_swimmer(pursued, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = bystander;  // the pursued need not have chosen the pursuer
  });
  kill_swimmer(bystander);  // frees slot 2 for the newborn; the pursued turns to looking
  edit_swimmer(pursued, [&](swimmer_type& r) { r.brain.state = PURSUING_MATE; });
  const float pool_before = pond_energy_level();
  // The newborn appears halfway between the parents' genitals, so both points are read before
  // mating changes the records.
  const vector_2D_type g1 = swimmer(pursuer).part[swimmer(pursuer).genital].end;
  const vector_2D_type g2 = swimmer(pursued).part[swimmer(pursued).genital].end;

  try_to_mate(pursuer);
  ASSERT_TRUE(get_swimmer_alive(2));
  const swimmer_type child = swimmer(2);
  const swimmer_type p1 = swimmer(pursuer);
  const swimmer_type p2 = swimmer(pursued);
  EXPECT_EQ(p1.energy, 40.0f);
  EXPECT_EQ(p2.energy, 20.0f);
  // Each parent gives half, 40 from 80 and 20 from 40, so the child has 60 and the pool is not
  // touched.
  EXPECT_EQ(child.energy, 60.0f);
  EXPECT_EQ(child.age, 0u);
  EXPECT_FLOAT_EQ(child.position.x, (g1.x + g2.x) / 2.0f);
  EXPECT_FLOAT_EQ(child.position.y, (g1.y + g2.y) / 2.0f);
  EXPECT_GE(child.orientation, -180.0f);
  EXPECT_LT(child.orientation, 180.0f);
  EXPECT_EQ(p1.num_offspring_as_pursuer, 1);
  EXPECT_EQ(p2.num_offspring_as_pursued, 1);
  // The pursuer stops dead and its muscle clock falls to 0, whatever its speed was; these were set
  // to 1 above so that the change shows.
  EXPECT_EQ(p1.velocity.x, 0.0f);
  EXPECT_EQ(p1.timer_delta, 0.0f);
  EXPECT_EQ(p1.brain.state, LOOKING_FOR_MATE);
  EXPECT_EQ(p2.brain.state, PURSUING_MATE);  // it had chosen another
  EXPECT_EQ(pond_energy_level(), pool_before);
  population_event_counts_type counts;
  get_population_event_counts(&counts);
  EXPECT_EQ(counts.births_by_mating, 1u);
  EXPECT_EQ(counts.deaths, 1u);  // the bystander
}

// A pool file may hold counters at the ends of int: mating and eating stop counting there,
// and the average of offspring is taken without overflowing.
TEST_F(SwimmersTest, CountersAtTheEndsOfIntStayThere) {
  constexpr int most = std::numeric_limits<int>::max();
  constexpr int least = std::numeric_limits<int>::min();
  const int pursuer = add_swimmer(frog, {0.0f, 0.0f}, 3000, 80.0f);
  const int pursued = add_swimmer(frog, {5.0f, 0.0f}, 4000, 40.0f);
  edit_swimmer(pursuer, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = pursued;
    r.num_offspring_as_pursuer = most;
    r.num_offspring_as_pursued = most;
    r.num_food_bits_eaten = most;
  });
  edit_swimmer(pursued, [&](swimmer_type& r) {
    r.num_offspring_as_pursuer = least;
    r.num_offspring_as_pursued = most;
  });
  // The expected value is summed in float, because two of these counters added as int would
  // already overflow.
  EXPECT_FLOAT_EQ(get_average_num_offspring(),
                  (2.0f * static_cast<float>(most) + static_cast<float>(least) + static_cast<float>(most)) / 2.0f);
  try_to_mate(pursuer);
  ASSERT_EQ(get_number_of_swimmers(), 3);
  // One more child would take the counter past the largest int, so it stays there; the birth
  // itself still happens.
  EXPECT_EQ(swimmer(pursuer).num_offspring_as_pursuer, most);
  EXPECT_EQ(swimmer(pursued).num_offspring_as_pursued, most);

  const swimmer_type sw = swimmer(pursuer);
  put_food_bit({sw.part[sw.mouth].end.x + 3.0f, sw.part[sw.mouth].end.y});
  edit_swimmer(pursuer, [](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    r.brain.chosen_food_bit = 0;
  });
  eat_chosen_food_bit(pursuer);
  EXPECT_EQ(number_of_food_bits(), 0);
  EXPECT_EQ(swimmer(pursuer).num_food_bits_eaten, most);
  // The pursued's two counters nearly cancel to -1 and the newborn has 0, so the average must stay
  // large and positive; a wrapped sum could turn it negative.
  EXPECT_GT(get_average_num_offspring(), 0.0f);
}

TEST_F(SwimmersTest, MatingWithAFullTableChangesNothing) {
  test_pools::fill_swimmers(MAX_SWIMMERS, frog);
  edit_swimmer(0, [](swimmer_type& r) {
    r.energy = 80.0f;
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = 1;
  });
  edit_swimmer(1, [](swimmer_type& r) { r.energy = 40.0f; });
  // The lack of a slot must be noticed before anything is halved or counted; the pursuer keeps its
  // energy and its mate.
  try_to_mate(0);
  EXPECT_EQ(swimmer(0).energy, 80.0f);
  EXPECT_EQ(swimmer(1).energy, 40.0f);
  EXPECT_EQ(swimmer(0).num_offspring_as_pursuer, 0);
  EXPECT_EQ(swimmer(0).brain.state, PURSUING_MATE);
}

TEST_F(SwimmersTest, PursuerWithinReachMatesDuringItsBrainStep) {
  // Age 3001 is no decision frame, so the pursuit set by hand is still on when the brain step
  // looks at the distance.
  const int pursuer = add_swimmer(frog, {0.0f, 0.0f}, 3001, 80.0f);
  const int pursued = add_swimmer(frog, {4.0f, 3.0f}, 4000, 60.0f);
  edit_swimmer(pursuer, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = pursued;
  });
  // The two centres are 5 units apart. The check confirms that they are in reach, so a missing
  // birth below would be the brain step's doing.
  ASSERT_TRUE(close_enough_to_mate(pursuer));
  compute_brain_behavior(pursuer);
  EXPECT_EQ(get_number_of_swimmers(), 3);
  EXPECT_EQ(swimmer(pursuer).energy, 40.0f);
  EXPECT_EQ(swimmer(2).energy, 70.0f);
}

TEST_F(SwimmersTest, EatingAFoodBitSendsEveryoneWhoWantedItBackToLooking) {
  const int eater = add_swimmer(frog, {0.0f, 0.0f}, 3000, 30.0f);
  const int rival = add_swimmer(frog, {100.0f, 0.0f}, 3000, 20.0f);
  const int bit = put_food_bit({1.0f, 1.0f});
  put_food_bit({500.0f, 500.0f});
  for (int s : {eater, rival}) {
    edit_swimmer(s, [&](swimmer_type& r) {
      r.brain.state = PURSUING_FOOD;
      r.brain.chosen_food_bit = bit;
      r.timer_delta = 0.8f;
    });
  }
  eat_chosen_food_bit(eater);
  EXPECT_EQ(swimmer(eater).energy, 80.0f);
  EXPECT_EQ(swimmer(eater).num_food_bits_eaten, 1);
  EXPECT_EQ(swimmer(eater).timer_delta, 0.0f);
  // It has 80 now and is no longer hungry, yet it looks for food until its next decision frame.
  EXPECT_EQ(swimmer(eater).brain.state, LOOKING_FOR_FOOD);
  EXPECT_EQ(swimmer(rival).brain.state, LOOKING_FOR_FOOD);
  EXPECT_EQ(number_of_food_bits(), 1);

  // The rival arrives at a bit that is gone: it only turns to looking.
  edit_swimmer(rival, [](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    // One bit is left, so index 1 lies past the end. Arriving there must neither give energy nor
    // remove the remaining bit.
    r.brain.chosen_food_bit = 1;
  });
  eat_chosen_food_bit(rival);
  EXPECT_EQ(swimmer(rival).energy, 20.0f);
  EXPECT_EQ(swimmer(rival).brain.state, LOOKING_FOR_FOOD);
  EXPECT_EQ(number_of_food_bits(), 1);
}

TEST_F(SwimmersTest, HungrySwimbotChoosesTheNearestFoodItCanSee) {
  // Next to the vertical wall's left side (x -2430): a bit 10 away inside the wall is hidden.
  const int s = add_swimmer(frog, {-2435.0f, -2600.0f}, 99, 20.0f);
  put_food_bit({-2425.0f, -2600.0f});
  compute_swimmer(s);  // age 100: a decision frame
  EXPECT_EQ(swimmer(s).brain.state, LOOKING_FOR_FOOD);

  // This bit is 200 units away and the next one 300, which is out of range. The hidden bit is
  // nearest of all and must still lose.
  const int visible = put_food_bit({-2635.0f, -2600.0f});
  put_food_bit({-2735.0f, -2600.0f});  // out of sight
  // The step above may have moved the swimbot, so it is put back to make the distances exact.
  edit_swimmer(s, [](swimmer_type& r) { r.position = {-2435.0f, -2600.0f}; });
  choose_nearest_visible_food_bit(s);
  EXPECT_EQ(swimmer(s).brain.state, PURSUING_FOOD);
  EXPECT_EQ(swimmer(s).brain.chosen_food_bit, visible);
}

TEST_F(SwimmersTest, PursuerWithItsMouthOnTheBitEatsIt) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 3001, 20.0f);
  const swimmer_type sw = swimmer(s);
  const vector_2D_type mouth = sw.part[sw.mouth].end;
  // Three units from the mouth counts as on the bit. The brain step then eats it, and 20 becomes
  // 70.
  put_food_bit({mouth.x + 3.0f, mouth.y});
  edit_swimmer(s, [](swimmer_type& r) {
    r.brain.state = PURSUING_FOOD;
    r.brain.chosen_food_bit = 0;
  });
  compute_brain_behavior(s);
  EXPECT_EQ(swimmer(s).energy, 70.0f);
  EXPECT_EQ(number_of_food_bits(), 0);
}

TEST_F(SwimmersTest, BrainStateOutsideTheKnownStatesStops) {
  const int s = add_swimmer(frog, {0.0f, 0.0f}, 3001);
  edit_swimmer(s, [](swimmer_type& r) { r.brain.state = NUM_SWIMMER_STATES; });
  // The first value past the known states and the null state below them both stop the program. The
  // backslashes keep the square brackets literal in the pattern.
  EXPECT_DEATH(compute_brain_behavior(s), "swimmer\\[s\\].brain.state < NUM_SWIMMER_STATES");
  edit_swimmer(s, [](swimmer_type& r) { r.brain.state = NULL_BRAIN_STATE; });
  EXPECT_DEATH(compute_brain_behavior(s), "swimmer\\[s\\].brain.state > NULL_BRAIN_STATE");
}

// ---------------------------------------------------------------------------
// Whole pools.

TEST_F(SwimmersTest, NoAttractionMeansNoPursuitAndNoBirths) {
  test_pools::start_new_pool();
  set_attraction_criterion(NO_ATTRACTION);
  int most_living = get_number_of_swimmers();
  for (uint32_t time = 1; time <= 400; time++) {
    test_pools::step_frame(time);
    for (int s = 0; s < MAX_SWIMMERS; s++) {
      const swimmer_type sw = swimmer(s);
      if (!sw.alive) continue;
      ASSERT_NE(sw.brain.state, PURSUING_MATE) << s << " at " << time;
      ASSERT_EQ(sw.num_offspring_as_pursuer, 0);
    }
    // The bound is lowered after each frame, so a birth would show against the previous frame's
    // count and not just against the start.
    ASSERT_LE(get_number_of_swimmers(), most_living);
    most_living = get_number_of_swimmers();
  }
}

TEST_F(SwimmersTest, NormalAttractionLeadsToPursuitAndBirths) {
  test_pools::start_new_pool();
  int pursuing = 0;
  // Long enough for pairs to find each other; the average that follows counts children of the
  // swimbots still living.
  for (uint32_t time = 1; time <= 1500; time++) test_pools::step_frame(time);
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (get_swimmer_alive(s) && swimmer(s).brain.state == PURSUING_MATE) pursuing++;
  }
  EXPECT_GT(pursuing, 0);
  EXPECT_GT(get_average_num_offspring(), 0.0f);
}

// Everything a frame changes, compared field by field (records have padding).
void expect_same_swimmer(const swimmer_type& a, const swimmer_type& b, int s) {
  // Floats are compared for exact equality, since repeated runs must agree to the bit. A failed
  // ASSERT here leaves this helper, and the caller goes on with the next slot.
  ASSERT_EQ(a.alive, b.alive) << s;
  ASSERT_EQ(a.age, b.age) << s;
  ASSERT_EQ(a.num_parts, b.num_parts) << s;
  ASSERT_EQ(a.energy, b.energy) << s;
  ASSERT_EQ(a.energy_efficiency, b.energy_efficiency) << s;
  ASSERT_EQ(a.timer, b.timer) << s;
  ASSERT_EQ(a.orientation, b.orientation) << s;
  ASSERT_EQ(a.spin, b.spin) << s;
  ASSERT_EQ(a.position.x, b.position.x) << s;
  ASSERT_EQ(a.position.y, b.position.y) << s;
  ASSERT_EQ(a.velocity.x, b.velocity.x) << s;
  ASSERT_EQ(a.velocity.y, b.velocity.y) << s;
  ASSERT_EQ(a.brain.state, b.brain.state) << s;
  ASSERT_EQ(a.brain.chosen_mate, b.brain.chosen_mate) << s;
  ASSERT_EQ(a.brain.focus_direction.x, b.brain.focus_direction.x) << s;
  ASSERT_EQ(std::memcmp(a.dna.gene, b.dna.gene, NUM_GENES), 0) << s;
  // Starts at 0 so that the root's end is compared as well, and stops at the parts this body has.
  for (int p = 0; p <= a.num_parts; p++) {
    ASSERT_EQ(a.part[p].end.x, b.part[p].end.x) << s << " part " << p;
    ASSERT_EQ(a.part[p].mid.y, b.part[p].mid.y) << s << " part " << p;
  }
}

TEST_F(SwimmersTest, SameSeedGivesTheSamePool) {
  // A full table of records is large, so it is static and stays off the stack.
  static swimmer_type first_run[MAX_SWIMMERS];
  float first_pool = 0.0f;
  int first_food = 0;
  uint32_t first_random_state = 0;
  for (int run = 0; run < 2; run++) {
    test_pools::start_new_pool(SWIMMER_INITIALIZATION_SNAKE);
    for (uint32_t time = 1; time <= 600; time++) test_pools::step_frame(time);
    if (run == 0) {
      for (int s = 0; s < MAX_SWIMMERS; s++) get_swimmer_data(s, &first_run[s]);
      first_pool = pond_energy_level();
      first_food = number_of_food_bits();
      first_random_state = K_get_random_state();
      continue;
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) expect_same_swimmer(first_run[s], swimmer(s), s);
    EXPECT_EQ(pond_energy_level(), first_pool);
    EXPECT_EQ(number_of_food_bits(), first_food);
    // An equal random state means that both runs drew the same amount of numbers, even where a
    // draw left no trace in the records.
    EXPECT_EQ(K_get_random_state(), first_random_state);
  }
}


// The frame holds bodies back to take their sines and cosines together; a crowded pool,
// where swimbots mate, eat, die of age and of exhaustion every few frames, must run
// exactly as swimbots stepped one after another in slot order.
struct event_log_type {
  int count;
  swimmer_event_type events[4000];
};
// At file level because the hook is a plain function and has no other way to reach the log.
event_log_type event_log;

void log_event(const swimmer_event_type& event) {
  // Events past the 4000th are dropped. Both runs are cut at the same place, so the logs can still
  // be compared.
  if (event_log.count < 4000) event_log.events[event_log.count++] = event;
}

void start_crowded_pool_with_deaths_due() {
  test_pools::start_new_pool();
  crowd_pool_with_random_swimbots(700, 350.0);
  for (int s = 0; s < MAX_SWIMMERS; s += 7) {
    if (!get_swimmer_alive(s)) continue;
    edit_swimmer(s, [&](swimmer_type& r) {
      // Even slots here get ages from 39990 to 40008, so they pass 40000 within 11 frames. Slot
      // 14, for example, starts at 40004 and dies in its first frame; slot 7 instead starts with
      // an energy of 0.1.
      if (s % 2 == 0) r.age = 39990 + static_cast<uint32_t>(s % 20);  // dies of age within the run
      else r.energy = 0.05f * static_cast<float>(s % 5);               // dies exhausted
    });
  }
}

TEST_F(SwimmersTest, FrameMatchesSwimbotsSteppedOneAfterAnother) {
  static swimmer_type first_run[MAX_SWIMMERS];
  static event_log_type first_log;
  constexpr uint32_t FRAMES = 600;
  float first_pool = 0.0f;
  uint32_t first_random_state = 0;
  population_event_counts_type first_counts{};
  // The earlier hook is kept so that it can be put back at the end and later tests do not write to
  // this log.
  const swimmer_event_hook_type previous_hook = set_swimmer_event_hook(log_event);
  for (int run = 0; run < 2; run++) {
    start_crowded_pool_with_deaths_due();
    // Emptied after the pool is set up, so the log covers just the frames.
    event_log.count = 0;
    for (uint32_t time = 1; time <= FRAMES; time++) {
      if (run == 0) {
        test_pools::step_frame(time);
        continue;
      }
      // The second run spells the frame out in order: pond, walls, swimbots, food, statistics.
      // Another order would change what the swimbots meet and what is sampled.
      compute_pond();
      initialize_swimmer_pond_world();
      for (int s = 0; s < MAX_SWIMMERS; s++) {
        // Life is checked at a slot's own turn, so a swimbot killed earlier in the frame is
        // skipped and one born into a later slot is stepped at once.
        if (get_swimmer_alive(s)) compute_swimmer(s);
      }
      compute_food();
      compute_statistics(time);
    }
    if (run == 0) {
      for (int s = 0; s < MAX_SWIMMERS; s++) get_swimmer_data(s, &first_run[s]);
      first_pool = pond_energy_level();
      first_random_state = K_get_random_state();
      get_population_event_counts(&first_counts);
      first_log = event_log;
      continue;
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) expect_same_swimmer(first_run[s], swimmer(s), s);
    EXPECT_EQ(pond_energy_level(), first_pool);
    EXPECT_EQ(K_get_random_state(), first_random_state);
    // The counts must agree before the events are compared one by one, so that both logs have an
    // entry at each index.
    ASSERT_EQ(event_log.count, first_log.count);
    for (int e = 0; e < event_log.count; e++) {
      EXPECT_EQ(event_log.events[e].kind, first_log.events[e].kind) << e;
      EXPECT_EQ(event_log.events[e].swimmer, first_log.events[e].swimmer) << e;
      EXPECT_EQ(event_log.events[e].parent_2, first_log.events[e].parent_2) << e;
    }
  }
  set_swimmer_event_hook(previous_hook);
  // The run went through every turn that must not be held back.
  EXPECT_GT(first_counts.births_by_mating, 0u);
  // Without these lower bounds an uneventful run could match and prove nothing about births,
  // deaths and meals.
  EXPECT_GT(first_counts.deaths, 50u);
  int meals = 0;
  // Meals are counted from the swimbots still alive at the end of the first run, so the sum is a
  // lower bound.
  for (const swimmer_type& sw : first_run) meals += sw.alive ? sw.num_food_bits_eaten : 0;
  EXPECT_GT(meals, 0);
}

}  // namespace
