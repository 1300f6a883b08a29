// Invariants: a node in use is alive, or has a child in the followed tree, or
// has a living child through the other parent; anything else is dropped at
// once, and dropping a node may drop its parents in turn. node_of_slot names
// the node of each living slot's swimbot and -1 elsewhere. Ids grow by one per
// node and are never reused. initialize_phylogeny resets everything.
#include "observe/phylogeny.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "sim/attraction.h"

namespace {

constexpr int EVENT_BUFFER_SIZE = 4 * MAX_SWIMMERS;  // a frame's births and deaths, with room
constexpr std::size_t RESERVED_NODES = 8 * MAX_SWIMMERS;

// What an event needs that a later event of the same frame may overwrite (a slot can die and be
// reborn within one frame); a newborn's final age is read when the frame is filed.
struct buffered_event_type {
  swimmer_event_kind kind;
  int swimmer;
  int parent_1;
  int parent_2;
  const swimmer_type* record;
  uint32_t age;
  int num_parts;
  float length;
  int color;
};

struct phylogeny_state {
  std::vector<phylogeny_node_type> nodes;
  int first_free;  // free entries linked through next_sibling
  int size;
  int peak_size;
  int living;
  int first_root;
  uint64_t next_id;
  int node_of_slot[MAX_SWIMMERS];
  int num_buffered;
  buffered_event_type buffered[EVENT_BUFFER_SIZE];
  bool tracking;
  swimmer_event_hook_type previous_hook;
  // Marks for walks that must see each node once; a walk takes the next stamp.
  std::vector<uint32_t> visit;
  uint32_t stamp;
  // Reserved room for the walks, so neither a frame nor a drawing allocates.
  std::vector<int> drop_work;
  std::vector<int> walk;
  std::vector<int> below;  // living swimbots at or below each node in the tree, as last counted
};

phylogeny_state phylogeny;

void buffer_event(const swimmer_event_type& event) {
  if (phylogeny.previous_hook != nullptr) phylogeny.previous_hook(event);
  if (phylogeny.num_buffered == EVENT_BUFFER_SIZE) return;  // cannot happen: a frame has fewer events
  const swimmer_type& sw = *event.record;
  phylogeny.buffered[phylogeny.num_buffered++] = {
      event.kind, event.swimmer, event.parent_1, event.parent_2, event.record, sw.age, sw.num_parts,
      sw.sum_lengths, perceived_coloration(sw)};
}

phylogeny_node_type& at(int n) { return phylogeny.nodes[static_cast<std::size_t>(n)]; }

int new_node() {
  int n = phylogeny.first_free;
  if (n != -1) {
    phylogeny.first_free = at(n).next_sibling;
  } else {
    n = static_cast<int>(phylogeny.nodes.size());
    phylogeny.nodes.push_back({});
    phylogeny.visit.push_back(0);
    phylogeny.below.push_back(0);
    if (phylogeny.walk.size() < 2 * phylogeny.nodes.size()) phylogeny.walk.resize(2 * phylogeny.nodes.capacity());
  }
  phylogeny_node_type& node = at(n);
  node = {};
  node.in_use = true;
  node.slot = -1;
  node.parent = -1;
  node.parent_id = NO_PHYLOGENY_ID;
  node.other_parent = -1;
  node.other_parent_id = NO_PHYLOGENY_ID;
  node.first_child = -1;
  node.next_sibling = -1;
  node.first_other_child = -1;
  node.next_other_sibling = -1;
  phylogeny.size += 1;
  phylogeny.peak_size = std::max(phylogeny.peak_size, phylogeny.size);
  return n;
}

// Takes n out of a singly linked list whose head is *head and whose links are `link`.
void unlink(int* head, int n, int phylogeny_node_type::*link) {
  int* p = head;
  while (*p != n) {
    if (*p == -1) return;
    p = &(at(*p).*link);
  }
  *p = at(n).*link;
  at(n).*link = -1;
}

void attach_to_parent(int n, int parent) {
  phylogeny_node_type& node = at(n);
  node.parent = parent;
  if (parent == -1) {
    node.next_sibling = phylogeny.first_root;
    phylogeny.first_root = n;
  } else {
    node.next_sibling = at(parent).first_child;
    at(parent).first_child = n;
    at(parent).num_children += 1;
  }
}

void attach_to_other_parent(int n, int other) {
  at(n).other_parent = other;
  if (other == -1) return;
  at(n).next_other_sibling = at(other).first_other_child;
  at(other).first_other_child = n;
  if (at(n).alive) at(other).num_living_other_children += 1;
}

bool still_needed(const phylogeny_node_type& node) {
  return node.alive || node.num_children > 0 || node.num_living_other_children > 0;
}

// Drops n when nothing keeps it, then whichever of its parents nothing keeps now. A worklist, not
// recursion: a long dead line is dropped in one call.
void drop_if_unneeded(int first) {
  std::vector<int>& work = phylogeny.drop_work;
  work.clear();
  work.push_back(first);
  while (!work.empty()) {
    const int n = work.back();
    work.pop_back();
    if (n == -1 || !at(n).in_use || still_needed(at(n))) continue;
    phylogeny_node_type& node = at(n);
    // Its children through the other parent keep its id only.
    for (int c = node.first_other_child; c != -1;) {
      const int next = at(c).next_other_sibling;
      at(c).other_parent = -1;
      at(c).next_other_sibling = -1;
      c = next;
    }
    const int parent = node.parent;
    const int other = node.other_parent;
    if (parent == -1) {
      unlink(&phylogeny.first_root, n, &phylogeny_node_type::next_sibling);
    } else {
      unlink(&at(parent).first_child, n, &phylogeny_node_type::next_sibling);
      at(parent).num_children -= 1;
    }
    if (other != -1) unlink(&at(other).first_other_child, n, &phylogeny_node_type::next_other_sibling);
    node.in_use = false;
    node.next_sibling = phylogeny.first_free;
    phylogeny.first_free = n;
    phylogeny.size -= 1;
    if (parent != -1) work.push_back(parent);
    if (other != -1) work.push_back(other);
  }
}

void swimbot_died(int slot, int64_t time) {
  const int n = phylogeny.node_of_slot[slot];
  if (n == -1) return;
  phylogeny.node_of_slot[slot] = -1;
  phylogeny_node_type& node = at(n);
  node.alive = false;
  node.slot = -1;
  node.destruction_time = time;
  phylogeny.living -= 1;
  const int other = node.other_parent;
  if (other != -1) at(other).num_living_other_children -= 1;
  drop_if_unneeded(n);
  if (other != -1) drop_if_unneeded(other);
}

int swimbot_born(int slot, int parent, int other, int64_t origin, uint32_t generation, int num_parts, float length,
                 int color) {
  if (phylogeny.node_of_slot[slot] != -1) swimbot_died(slot, origin);  // a slot refilled without a death
  const int n = new_node();
  phylogeny_node_type& node = at(n);
  node.id = phylogeny.next_id++;
  node.origin_time = origin;
  node.generation = generation;
  node.birth_slot = slot;
  node.slot = slot;
  node.alive = true;
  node.num_parts = num_parts;
  node.length = length;
  node.color = color;
  if (parent != -1) at(n).parent_id = at(parent).id;
  if (other != -1) at(n).other_parent_id = at(other).id;
  attach_to_parent(n, parent);
  attach_to_other_parent(n, other);
  phylogeny.node_of_slot[slot] = n;
  phylogeny.living += 1;
  return n;
}

// The age a newborn of event i has at the end of the frame: its age at death when it died within
// the frame, else its record's.
uint32_t settled_age(int i) {
  const int slot = phylogeny.buffered[i].swimmer;
  for (int j = i + 1; j < phylogeny.num_buffered; j++) {
    const buffered_event_type& later = phylogeny.buffered[j];
    if (later.swimmer == slot && later.kind == SwimmerEventDied) return later.age;
  }
  return phylogeny.buffered[i].record->age;
}

uint32_t next_stamp() {
  phylogeny.stamp += 1;
  if (phylogeny.stamp == 0) {
    std::fill(phylogeny.visit.begin(), phylogeny.visit.end(), 0u);
    phylogeny.stamp = 1;
  }
  return phylogeny.stamp;
}

void empty_nodes() {
  phylogeny.nodes.clear();
  phylogeny.visit.clear();
  phylogeny.below.clear();
  phylogeny.nodes.reserve(RESERVED_NODES);
  phylogeny.visit.reserve(RESERVED_NODES);
  phylogeny.below.reserve(RESERVED_NODES);
  phylogeny.drop_work.reserve(64);
  phylogeny.walk.assign(2 * RESERVED_NODES, 0);
  phylogeny.first_free = -1;
  phylogeny.size = 0;
  phylogeny.peak_size = 0;
  phylogeny.living = 0;
  phylogeny.first_root = -1;
  phylogeny.next_id = 0;
  phylogeny.num_buffered = 0;
  phylogeny.stamp = 0;
  for (int& n : phylogeny.node_of_slot) n = -1;
}

}  // namespace

void initialize_phylogeny() { empty_nodes(); }

void start_phylogeny_tracking() {
  if (phylogeny.tracking) return;
  phylogeny.previous_hook = set_swimmer_event_hook(buffer_event);
  phylogeny.tracking = true;
  phylogeny.num_buffered = 0;
}

void stop_phylogeny_tracking() {
  if (!phylogeny.tracking) return;
  set_swimmer_event_hook(phylogeny.previous_hook);
  phylogeny.previous_hook = nullptr;
  phylogeny.tracking = false;
  phylogeny.num_buffered = 0;
}

bool phylogeny_tracking() { return phylogeny.tracking; }

void start_phylogeny_from_living_swimbots(uint32_t time) {
  empty_nodes();
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = swimmer_record(s);
    if (!sw.alive) continue;
    const int n = swimbot_born(s, -1, -1, static_cast<int64_t>(time) - static_cast<int64_t>(sw.age), 0,
                               sw.num_parts, sw.sum_lengths, perceived_coloration(sw));
    at(n).birth_slot = sw.index;
  }
}

void update_phylogeny(uint32_t time) {
  const int64_t now = time;
  for (int i = 0; i < phylogeny.num_buffered; i++) {
    const buffered_event_type& e = phylogeny.buffered[i];
    if (e.kind == SwimmerEventDied) {
      swimbot_died(e.swimmer, now);
      continue;
    }
    int parent = -1;
    int other = -1;
    uint32_t generation = 0;
    if (e.kind == SwimmerEventBornOfMating) {
      parent = is_swimmer_slot(e.parent_1) ? phylogeny.node_of_slot[e.parent_1] : -1;
      other = is_swimmer_slot(e.parent_2) ? phylogeny.node_of_slot[e.parent_2] : -1;
      const uint32_t a = parent == -1 ? 0 : at(parent).generation;
      const uint32_t b = other == -1 ? 0 : at(other).generation;
      generation = std::max(a, b) + 1;
    } else if (e.kind == SwimmerEventCloned) {
      parent = is_swimmer_slot(e.parent_1) ? phylogeny.node_of_slot[e.parent_1] : -1;
      generation = parent == -1 ? 0 : at(parent).generation;
    }
    swimbot_born(e.swimmer, parent, other, now - static_cast<int64_t>(settled_age(i)), generation, e.num_parts,
                 e.length, e.color);
  }
  phylogeny.num_buffered = 0;
}

int phylogeny_node_of_slot(int slot) { return is_swimmer_slot(slot) ? phylogeny.node_of_slot[slot] : -1; }

int phylogeny_node_of_handle(swimmer_handle handle) { return phylogeny_node_of_slot(swimmer_slot_of(handle)); }

int phylogeny_node_of_id(uint64_t id) {
  for (std::size_t n = 0; n < phylogeny.nodes.size(); n++) {
    if (phylogeny.nodes[n].in_use && phylogeny.nodes[n].id == id) return static_cast<int>(n);
  }
  return -1;
}

const phylogeny_node_type& phylogeny_node(int node) { return at(node); }

int phylogeny_capacity() { return static_cast<int>(phylogeny.nodes.size()); }
int phylogeny_size() { return phylogeny.size; }
int phylogeny_peak_size() { return phylogeny.peak_size; }
std::size_t phylogeny_memory_bytes() {
  return sizeof phylogeny + phylogeny.nodes.capacity() * sizeof(phylogeny_node_type) +
         (phylogeny.visit.capacity() + phylogeny.drop_work.capacity() + phylogeny.walk.capacity() +
          phylogeny.below.capacity()) *
             sizeof(int);
}

int phylogeny_first_root() { return phylogeny.first_root; }
int phylogeny_living_count() { return phylogeny.living; }
uint64_t phylogeny_next_id() { return phylogeny.next_id; }

int phylogeny_children(int node, std::span<int> out) {
  int count = 0;
  auto put = [&](int c) {
    if (static_cast<std::size_t>(count) < out.size()) out[static_cast<std::size_t>(count)] = c;
    count += 1;
  };
  for (int c = at(node).first_child; c != -1; c = at(c).next_sibling) put(c);
  for (int c = at(node).first_other_child; c != -1; c = at(c).next_other_sibling) {
    if (at(c).parent != node) put(c);  // a mating with itself is listed once
  }
  return count;
}

int phylogeny_living_descendants(int node, std::span<int> out) {
  const uint32_t stamp = next_stamp();
  std::vector<int>& walk = phylogeny.walk;  // each node enters once: room for all
  std::size_t top = 0;
  walk[top++] = node;
  phylogeny.visit[static_cast<std::size_t>(node)] = stamp;
  int count = 0;
  auto visit = [&](int c) {
    if (phylogeny.visit[static_cast<std::size_t>(c)] == stamp) return;
    phylogeny.visit[static_cast<std::size_t>(c)] = stamp;
    if (at(c).alive) {
      if (static_cast<std::size_t>(count) < out.size()) out[static_cast<std::size_t>(count)] = c;
      count += 1;
    }
    walk[top++] = c;
  };
  while (top > 0) {
    const int n = walk[--top];
    for (int c = at(n).first_child; c != -1; c = at(c).next_sibling) visit(c);
    for (int c = at(n).first_other_child; c != -1; c = at(c).next_other_sibling) visit(c);
  }
  return count;
}

int phylogeny_ancestors(int node, int generations, std::span<int> out) {
  if (generations < 0) generations = 0;
  if (generations > 20) generations = 20;
  const std::size_t wanted = (std::size_t{1} << (generations + 1)) - 1;
  const std::size_t count = std::min(wanted, out.size());
  for (std::size_t i = 0; i < count; i++) {
    if (i == 0) {
      out[i] = node;
      continue;
    }
    const int child = out[(i - 1) / 2];
    out[i] = child == -1 ? -1 : (i % 2 == 1 ? at(child).parent : at(child).other_parent);
  }
  return static_cast<int>(count);
}

std::span<const int> count_living_below() {
  std::vector<int>& walk = phylogeny.walk;
  std::vector<int>& below = phylogeny.below;
  // Pre-order into the walk's second half (a node before its children), then summed backwards.
  const std::size_t half = walk.size() / 2;
  std::size_t top = 0;
  std::size_t order = half;
  for (int root = phylogeny.first_root; root != -1; root = at(root).next_sibling) walk[top++] = root;
  while (top > 0) {
    const int n = walk[--top];
    walk[order++] = n;
    for (int c = at(n).first_child; c != -1; c = at(c).next_sibling) walk[top++] = c;
  }
  for (std::size_t i = half; i < order; i++) below[static_cast<std::size_t>(walk[i])] = 0;
  for (std::size_t i = order; i-- > half;) {
    const int n = walk[i];
    below[static_cast<std::size_t>(n)] += at(n).alive ? 1 : 0;
    if (at(n).parent != -1) below[static_cast<std::size_t>(at(n).parent)] += below[static_cast<std::size_t>(n)];
  }
  return below;
}

int lay_out_phylogeny(std::span<float> row) {
  for (float& r : row) r = -1.0f;
  const std::span<const int> below = count_living_below();
  auto held = [&](int n) { return below[static_cast<std::size_t>(n)] > 0; };
  auto row_of = [&](int n) -> float* {
    return static_cast<std::size_t>(n) < row.size() ? &row[static_cast<std::size_t>(n)] : nullptr;
  };
  int leaves = 0;
  // Depth-first with an explicit stack: n to enter a node, ~n once its children are placed. Each node
  // is pushed at most twice, within the walk's room. A living node with children takes a row of its
  // own above theirs.
  std::vector<int>& walk = phylogeny.walk;
  for (int root = phylogeny.first_root; root != -1; root = at(root).next_sibling) {
    if (!held(root)) continue;
    std::size_t top = 0;
    walk[top++] = root;
    while (top > 0) {
      const int entry = walk[--top];
      if (entry >= 0) {
        if (at(entry).alive) {
          if (float* r = row_of(entry)) *r = static_cast<float>(leaves);
          leaves += 1;
        }
        walk[top++] = ~entry;
        // The first child goes on top, so it is placed first.
        const std::size_t mark = top;
        for (int c = at(entry).first_child; c != -1; c = at(c).next_sibling) {
          if (held(c)) walk[top++] = c;
        }
        std::reverse(walk.begin() + static_cast<std::ptrdiff_t>(mark), walk.begin() + static_cast<std::ptrdiff_t>(top));
      } else {
        const int n = ~entry;
        if (at(n).alive) continue;  // placed on entry
        float lowest = 0.0f;
        float highest = 0.0f;
        bool first = true;
        for (int c = at(n).first_child; c != -1; c = at(c).next_sibling) {
          const float* rc = row_of(c);
          if (rc == nullptr || *rc < 0.0f) continue;
          lowest = first ? *rc : std::min(lowest, *rc);
          highest = first ? *rc : std::max(highest, *rc);
          first = false;
        }
        if (float* r = row_of(n)) *r = 0.5f * (lowest + highest);
      }
    }
  }
  return leaves;
}

phylogenetic_diversity_type measure_phylogenetic_diversity(uint32_t time) {
  phylogenetic_diversity_type result = {};
  result.living = phylogeny.living;
  const std::span<const int> below = count_living_below();
  auto k_of = [&](int n) { return static_cast<double>(below[static_cast<std::size_t>(n)]); };
  double pair_distance = 0.0;
  double pairs = 0.0;
  int trees_with_living = 0;
  int common = -1;
  std::vector<int>& walk = phylogeny.walk;
  for (int root = phylogeny.first_root; root != -1; root = at(root).next_sibling) {
    const double in_tree = k_of(root);
    if (in_tree == 0) continue;
    trees_with_living += 1;
    pairs += in_tree * (in_tree - 1.0) / 2.0;
    // The tree's common ancestor: down from the root while one child holds every living swimbot.
    int m = root;
    while (!at(m).alive) {
      int holder = -1;
      for (int c = at(m).first_child; c != -1; c = at(c).next_sibling) {
        if (k_of(c) == k_of(m)) holder = c;
      }
      if (holder == -1) break;
      m = holder;
    }
    common = m;
    // Every branch below m that leads to a living swimbot: its length, and the pairs it parts.
    std::size_t top = 0;
    walk[top++] = m;
    while (top > 0) {
      const int n = walk[--top];
      for (int c = at(n).first_child; c != -1; c = at(c).next_sibling) {
        const double k = k_of(c);
        if (k == 0) continue;
        const double length = static_cast<double>(at(c).origin_time - at(n).origin_time);
        result.diversity += length;
        pair_distance += length * k * (in_tree - k);
        walk[top++] = c;
      }
    }
  }
  result.mean_pairwise = pairs > 0 ? pair_distance / pairs : 0.0;
  result.has_common_ancestor = trees_with_living == 1;
  if (result.has_common_ancestor) {
    result.common_ancestor_depth = static_cast<int64_t>(time) - at(common).origin_time;
    result.common_ancestor_generation = at(common).generation;
  }
  return result;
}

bool restore_phylogeny(std::span<const phylogeny_record_type> records, uint64_t next_id, uint32_t time) {
  // Match the living records to the living swimbots by identity before anything changes.
  std::unordered_map<uint64_t, std::size_t> index_of_id;
  std::unordered_map<int64_t, int> slot_of_identity;  // birth_time * MAX_SWIMMERS + birth slot
  auto key = [](int64_t birth, int slot) { return birth * MAX_SWIMMERS + slot; };
  int living = 0;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = swimmer_record(s);
    if (!sw.alive) continue;
    living += 1;
    const int64_t birth = static_cast<int64_t>(time) - static_cast<int64_t>(sw.age);
    if (!slot_of_identity.emplace(key(birth, sw.index), s).second) return false;
  }
  std::vector<int> slot_of_record(records.size(), -1);
  int matched = 0;
  for (std::size_t i = 0; i < records.size(); i++) {
    const phylogeny_record_type& r = records[i];
    if (r.id >= next_id || !index_of_id.emplace(r.id, i).second) return false;
    if (!r.alive) continue;
    if (r.birth_slot < 0 || r.birth_slot >= MAX_SWIMMERS) return false;
    if (r.origin_time > static_cast<int64_t>(time) || r.origin_time < static_cast<int64_t>(time) - (int64_t{1} << 33)) {
      return false;
    }
    auto found = slot_of_identity.find(key(r.origin_time, r.birth_slot));
    if (found == slot_of_identity.end() || found->second == -1) return false;
    slot_of_record[i] = found->second;
    found->second = -1;  // one record per swimbot
    matched += 1;
  }
  if (matched != living) return false;

  empty_nodes();
  phylogeny.next_id = next_id;
  std::vector<int> node_of_record(records.size(), -1);
  for (std::size_t i = 0; i < records.size(); i++) {
    const phylogeny_record_type& r = records[i];
    const int n = new_node();
    node_of_record[i] = n;
    phylogeny_node_type& node = at(n);
    node.id = r.id;
    node.origin_time = r.origin_time;
    node.destruction_time = r.alive ? 0 : r.destruction_time;
    node.generation = r.generation;
    node.birth_slot = r.birth_slot;
    node.alive = r.alive;
    node.slot = slot_of_record[i];
    node.num_parts = r.num_parts;
    node.length = r.length;
    node.color = r.color;
    node.parent_id = r.parent_id;
    node.other_parent_id = r.other_parent_id;
    if (r.alive) {
      phylogeny.node_of_slot[node.slot] = n;
      phylogeny.living += 1;
    }
  }
  // Linked in reverse so each list keeps the records' order.
  for (std::size_t k = records.size(); k-- > 0;) {
    const int n = node_of_record[k];
    auto parent = index_of_id.find(records[k].parent_id);
    attach_to_parent(n, parent == index_of_id.end() ? -1 : node_of_record[parent->second]);
    auto other = index_of_id.find(records[k].other_parent_id);
    attach_to_other_parent(n, other == index_of_id.end() ? -1 : node_of_record[other->second]);
  }
  // What a running phylogeny would not hold (a saved file may carry dead ends): drop it now.
  for (std::size_t k = 0; k < records.size(); k++) {
    const int n = node_of_record[k];
    if (at(n).in_use && at(n).first_child == -1) drop_if_unneeded(n);
  }
  phylogeny.peak_size = phylogeny.size;
  return true;
}
