// A swimbot's brain.
//
// Invariants:
// - Decisions (hungry or not, whom to pursue) are taken every 50 frames of a swimbot's age;
//   steering and contact are checked every frame.
// - A swimbot sees lower slots already moved this frame and higher slots not yet moved.
// - Mating moves energy from the parents to the newborn and makes none.

#include "sim/swimmer_brain.h"

#include <limits>

#include "kit/K_assert.h"
#include "kit/K_randomizer.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/genetics.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmer_table.h"
#include "sim/swimmer_vectors.h"

namespace {

// Tested as age modulo 50, so a swimbot decides at ages 0, 50, 100 and so on; swimbots of
// different ages can therefore decide in different frames.
constexpr uint32_t DECISION_PERIOD = 50;
// Compared with squared distances, so contact means closer than 10 pool units and no square root
// is needed.
constexpr double CONTACT_RANGE_SQUARED = 100.0;
constexpr float FOCUS_WANDER = 0.1f;
constexpr float STEERING_WEIGHT = 0.5f;
// One below the array size, so a full list still satisfies the strict assertion that ends
// determine_visible_neighbors.
constexpr int MOST_VISIBLE_NEIGHBORS = MAX_VISIBLE_NEIGHBORS - 1;
// The starting score to beat. The comparison is strict, so a candidate scoring 0 can be chosen,
// while one scoring exactly -1 cannot.
constexpr double LEAST_ATTRACTIVENESS = -1.0;

// The squared sight range of the installed knobs.
double sight_range_squared() {
  // Read from the knobs at each call rather than cached, so a changed sight range takes effect at
  // the next test.
  const double range = pool_parameters().sight_range;
  return range * range;
}

// Counters of a life stop at the largest int (a pool file may bring them there).
void count_one_more(int* counter) {
  // The test comes before the addition because overflowing a signed int is undefined behaviour.
  if (*counter < std::numeric_limits<int>::max()) *counter += 1;
}

vector_2D_type genital_end(const swimmer_type& sw) { return sw.part[sw.genital].end; }
vector_2D_type mouth_end(const swimmer_type& sw) { return sw.part[sw.mouth].end; }

vector_2D_type direction_between(vector_2D_type from, vector_2D_type to) {
  vector_2D_type d = difference(to, from);
  normalize_in_place(&d);
  return d;
}

// The record-level steps of one brain frame (the slot-level functions below wrap them).
void steer_toward(swimmer_type* sw, const vector_2D_type& ideal_focus_direction) {
  // The old direction keeps weight 1 against 0.5 for the wanted one, so the turn is gradual. With
  // focus (0, 1) and ideal (1, 0) the sum is (0.5, 1), which normalizes to about (0.45, 0.89), a
  // turn of roughly 27 degrees.
  vector_2D_type& focus = sw->brain.focus_direction;
  focus.x += STEERING_WEIGHT * ideal_focus_direction.x;
  focus.y += STEERING_WEIGHT * ideal_focus_direction.y;
  normalize_in_place(&focus);
}

bool in_sight(const swimmer_type& sw, const vector_2D_type& position) {
  // The range test is cheap and decides most cases before the line of sight is traced.
  return distance_squared(sw.position, position) < sight_range_squared() &&
         !obscured_by_pond_obstacle(sw.position, position);
}

bool genitals_touch(const swimmer_type& sw, const swimmer_type& mate) {
  return distance_squared(genital_end(sw), genital_end(mate)) < CONTACT_RANGE_SQUARED;
}

bool mouth_touches(const swimmer_type& sw, const vector_2D_type& eat_position) {
  return distance_squared(mouth_end(sw), eat_position) < CONTACT_RANGE_SQUARED;
}

}  // namespace

// Runs one frame of the state machine. On a decision frame hunger picks the goal first, and the
// switch then acts on the new state in the same frame, so a mate pursuer that has become hungry
// looks for food at once. Energy equal to the threshold counts as not hungry. A swimbot already
// pursuing the right kind of goal is not sent back to looking.
void compute_brain_behavior(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  const bool decision_frame = sw.age % DECISION_PERIOD == 0;
  if (decision_frame) {
    if (sw.energy < static_cast<float>(pool_parameters().hunger_threshold)) {
      if (brain.state != PURSUING_FOOD) brain.state = LOOKING_FOR_FOOD;
    } else if (brain.state != PURSUING_MATE) {
      brain.state = LOOKING_FOR_MATE;
    }
  }
  K_ASSERT_TEXT(brain.state > NULL_BRAIN_STATE, "swimmer[s].brain.state > NULL_BRAIN_STATE");
  K_ASSERT_TEXT(brain.state < NUM_SWIMMER_STATES, "swimmer[s].brain.state < NUM_SWIMMER_STATES");
  switch (brain.state) {
    case LOOKING_FOR_MATE:
      randomly_shift_brain_focus(&sw);
      // The list must be rebuilt before the choice, which considers only the slots found in it.
      if (decision_frame) {
        determine_visible_neighbors(s);
        choose_most_attractive_swimbot_as_mate(s);
      }
      break;
    case PURSUING_MATE: {
      const int m = brain.chosen_mate;
      if (!is_swimmer_slot(m)) {  // a mate index from outside (a pool file) that names no slot
        brain.state = LOOKING_FOR_MATE;
        break;
      }
      const swimmer_type& mate = swimmer_at(m);
      // Mating may already put the state back to looking; the steering below still runs for this
      // frame.
      if (genitals_touch(sw, mate)) try_to_mate(s);
      if (!in_sight(sw, mate.position)) brain.state = LOOKING_FOR_MATE;
      steer_toward(&sw, direction_between(genital_end(sw), genital_end(mate)));
      break;
    }
    case LOOKING_FOR_FOOD:
      randomly_shift_brain_focus(&sw);
      if (decision_frame) choose_nearest_visible_food_bit(s);
      break;
    case PURSUING_FOOD: {
      // Copied before eating, so the steering below still has a point to aim at after the bit is
      // gone.
      const vector_2D_type goal = food_bit_position(brain.chosen_food_bit);
      if (mouth_touches(sw, goal)) eat_chosen_food_bit(s);
      steer_toward(&sw, direction_between(mouth_end(sw), goal));
      if (decision_frame) {
        // The order matters: the state drops to looking first, and the search then restores the
        // pursuit if it finds a bit in range. Only a failed search leaves the swimbot looking.
        if (!in_sight(sw, goal)) brain.state = LOOKING_FOR_FOOD;
        choose_nearest_visible_food_bit(s);
      }
      break;
    }
    default:  // resting and fleeing: no swimbot of this system is ever in them
      break;
  }
}

void randomly_shift_brain_focus(swimmer_type* record) {
  vector_2D_type& focus = record->brain.focus_direction;
  // Subtracting half the range centres the shift: draws from 0 to 1 move each axis by -0.05 to
  // 0.05, so the wander favours no direction.
  focus.x += FOCUS_WANDER * K_random() - FOCUS_WANDER * 0.5f;
  focus.y += FOCUS_WANDER * K_random() - FOCUS_WANDER * 0.5f;
  normalize_in_place(&focus);
}

void update_focus_direction(int s, const vector_2D_type& ideal_focus_direction) {
  steer_toward(&swimmer_at(s), ideal_focus_direction);
}

bool object_within_view(int s, const vector_2D_type& position) { return in_sight(swimmer_at(s), position); }

// Fills the list in slot order and stops when it is full, so in a crowd the lowest slots are kept,
// not the nearest. The range and wall tests match in_sight, but the squared range is computed once
// for the whole loop.
void determine_visible_neighbors(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  brain.num_visible_neighbors = 0;
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  const double range_squared = sight_range_squared();
  for (int i = 0; i < MAX_SWIMMERS && brain.num_visible_neighbors < MOST_VISIBLE_NEIGHBORS; i++) {
    const swimmer_type& other = swimmers[i];
    if (i == s || !other.alive) continue;
    if (distance_squared(sw.position, other.position) >= range_squared) continue;
    if (obscured_by_pond_obstacle(sw.position, other.position)) continue;
    brain.visible_neighbor[brain.num_visible_neighbors] = i;
    brain.num_visible_neighbors += 1;
  }
  K_ASSERT_TEXT(brain.num_visible_neighbors < MAX_VISIBLE_NEIGHBORS,
                "s->brain.num_visible_neighbors < MAX_VISIBLE_NEIGHBORS");
}

void choose_nearest_visible_food_bit(int s) {
  swimmer_type& sw = swimmer_at(s);
  vector_2D_type food_position{0.0f, 0.0f};
  // The food search is handed the range but does not bound by it.
  const float range = static_cast<float>(pool_parameters().sight_range);
  const int nearest_visible_food_bit =
      nearest_non_obscured_food_bit(sw.position, sw.brain.ideal_food_color, range, &food_position);
  if (nearest_visible_food_bit == -1) return;
  // The search may return a bit beyond the sight range, so the range is enforced here. Both early
  // returns leave the state and the previously chosen bit as they were.
  if (distance_squared(sw.position, food_position) >= sight_range_squared()) return;
  K_ASSERT_TEXT(food_bit_exists(nearest_visible_food_bit), "food_bit_exists( nearest_visible_food_bit )");
  sw.brain.state = PURSUING_FOOD;
  sw.brain.chosen_food_bit = nearest_visible_food_bit;
}

void choose_most_attractive_swimbot_as_mate(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  brain.chosen_mate = -1;
  if (get_attraction() == NO_ATTRACTION) {
    brain.state = LOOKING_FOR_MATE;
    return;
  }
  double best = LEAST_ATTRACTIVENESS;
  for (int n = 0; n < brain.num_visible_neighbors; n++) {
    const int candidate = brain.visible_neighbor[n];
    const double attractiveness = measure_attractiveness(&sw, swimmer_at(candidate));
    // Strictly greater, so a tie keeps the earlier candidate: scores 0.2, 0.7, 0.7 select the
    // second.
    if (attractiveness > best) {
      best = attractiveness;
      brain.chosen_mate = candidate;
      brain.state = PURSUING_MATE;
    }
  }
}

// The chosen mate must name a slot; the -1 that stands for no choice is not filtered out here.
bool close_enough_to_mate(int s) {
  const swimmer_type& sw = swimmer_at(s);
  return genitals_touch(sw, swimmer_at(sw.brain.chosen_mate));
}

bool close_enough_to_eat(int s, const vector_2D_type& eat_position) { return mouth_touches(swimmer_at(s), eat_position); }

void try_to_mate(int s) {
  swimmer_type& pursuer = swimmer_at(s);
  const int m = pursuer.brain.chosen_mate;
  swimmer_type& pursued = swimmer_at(m);
  // These checks precede the claim of a dead slot, so a refused mating uses up no slot and changes
  // no energy.
  if (!pursued.alive || m == s) return;
  const int c = reincarnate_dead_swimmer();
  if (c == -1) return;
  // Taken before the parents are halved. With energies 80 and 40 the newborn gets 60 and the
  // parents keep 40 and 20, so the total stays 120.
  const float energy_given_to_newborn = pursued.energy * 0.5f + pursuer.energy * 0.5f;
  pursuer.energy *= 0.5f;
  pursued.energy *= 0.5f;
  swimmer_type& child = swimmer_at(c);
  mate_genes(pursuer.dna, pursued.dna, &child.dna);
  count_one_more(&pursuer.num_offspring_as_pursuer);
  count_one_more(&pursued.num_offspring_as_pursued);
  pursuer.velocity = {0.0f, 0.0f};
  pursuer.timer_delta = 0.0f;  // the muscles restart slowly
  pursued.velocity = {0.0f, 0.0f};
  pursued.timer_delta = 0.0f;
  const vector_2D_type pursuer_genital = genital_end(pursuer);
  const vector_2D_type pursued_genital = genital_end(pursued);
  const float birth_x = (pursuer_genital.x + pursued_genital.x) / 2.0f;
  const float birth_y = (pursuer_genital.y + pursued_genital.y) / 2.0f;
  const float orientation = 360.0f * K_random() - 180.0f;
  a_swimmer_is_born(c, birth_x, birth_y, orientation, energy_given_to_newborn);
  report_swimmer_event(SwimmerEventBornOfMating, c, s, m);
  make_pond_ripple(pursued_genital, false);
  pursuer.brain.state = LOOKING_FOR_MATE;
  // The pursued swimbot gives up its own chase only if it was after this pursuer; a chase of a
  // third swimbot goes on.
  if (pursued.brain.chosen_mate == s) pursued.brain.state = LOOKING_FOR_MATE;
}

void eat_chosen_food_bit(int s) {
  swimmer_type& sw = swimmer_at(s);
  const int eaten = sw.brain.chosen_food_bit;
  // The bit may have been eaten by another swimbot since it was chosen; then no energy is gained
  // and the search starts again.
  if (!food_bit_exists(eaten)) {
    sw.brain.state = LOOKING_FOR_FOOD;
    return;
  }
  kill_food_bit(eaten);
  sw.energy += static_cast<float>(pool_parameters().food_bit_energy);
  sw.timer_delta = 0.0f;
  count_one_more(&sw.num_food_bits_eaten);
  // The eater is in this loop too: its own choice still equals the eaten bit, and this is what
  // sends it back to looking.
  for (swimmer_type& other : swimmer_slots()) {
    if (other.alive && other.brain.chosen_food_bit == eaten) other.brain.state = LOOKING_FOR_FOOD;
  }
}
