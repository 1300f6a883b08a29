#!/usr/bin/env bash
# The runner's lineage outputs read by real readers: the Newick parses with
# Bio.Phylo and DendroPy and its leaves are exactly the living swimbots; the
# lineage table's ancestor lists form a forest with no cycle. Generations carry
# on through run --in; a damaged lineage file is said on stderr and the pool
# still runs; the trait series; outputs that would overwrite a lineage file are
# refused. Usage: lineage.sh BUILD_FOLDER
set -uo pipefail

source "$(dirname "$0")/preamble.bash"  # build, batch, work (the current folder), fail
python=/usr/bin/python3  # the system's, where the Debian packages of the readers live

"$batch" new --seed 10 --frames 12000 --out pool.tdm --traits traits.csv --every 500 >/dev/null ||
  fail "new with --traits"
[ -s pool.lineage ] || fail "no pool.lineage beside pool.tdm"
[ -s pool.traits ] || fail "no pool.traits beside pool.tdm"
[ "$(wc -l <traits.csv)" -eq 26 ] || fail "traits.csv has not a header and 25 samples: $(wc -l <traits.csv) lines"

"$batch" lineage pool.tdm --newick tree.nwk --csv tree.csv --picture tree.png --size 320x200 >lineage.out ||
  fail "lineage"
[ "$(head -c 8 tree.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "tree.png is not a PNG"
cmp -s tree.csv pool.lineage || fail "--csv differs from the lineage saved with the pool"

check_readers() {  # TREE CSV
  "$python" - "$1" "$2" <<'EOF'
import csv, sys
from Bio import Phylo
import dendropy

tree_file, table_file = sys.argv[1], sys.argv[2]
with open(table_file, newline="") as f:
    rows = list(csv.DictReader(f))
assert rows, "an empty table"
assert list(rows[0].keys())[:4] == ["id", "ancestor_list", "origin_time", "destruction_time"], rows[0].keys()
parent = {}
for r in rows:
    inside = r["ancestor_list"].strip("[]")
    parent[r["id"]] = None if inside in ("", "None", "none", "NONE") else inside
assert len(parent) == len(rows), "ids repeat"
for child, p in parent.items():
    assert p is None or p in parent, f"the ancestor {p} of {child} is not in the table"
for start in parent:  # a forest: every chain of ancestors ends at a root
    seen, node = set(), start
    while node is not None:
        assert node not in seen, f"a cycle through {node}"
        seen.add(node)
        node = parent[node]
living = {r["id"] for r in rows if r["destruction_time"] == ""}
assert living, "no living swimbot"

bio = Phylo.read(tree_file, "newick")
bio_leaves = [c.name for c in bio.get_terminals()]
assert sorted(bio_leaves) == sorted(living), "Bio.Phylo: the leaves are not the living swimbots"
dendro = dendropy.Tree.get(path=tree_file, schema="newick", suppress_leaf_node_taxa=False)
dendro_leaves = [n.taxon.label for n in dendro.leaf_node_iter()]
assert sorted(dendro_leaves) == sorted(living), "DendroPy: the leaves are not the living swimbots"
assert all(e.length is None or e.length >= 0 for e in dendro.postorder_edge_iter()), "a negative branch"
print(len(living), "living leaves")
EOF
}
check_readers tree.nwk tree.csv || fail "the readers refused the first lineage"

# Generations carry on through run --in.
highest_generation() { "$python" -c 'import csv,sys; print(max(int(r["generation"]) for r in csv.DictReader(open(sys.argv[1]))))' "$1"; }
before=$(highest_generation pool.lineage)
"$batch" run --in pool.tdm --seed 3 --frames 8000 --events events.csv >/dev/null 2>run.err || fail "run --in"
[ -s run.err ] && fail "run --in complained: $(cat run.err)"
after=$(highest_generation pool.lineage)
[ "$after" -gt "$before" ] || fail "generations did not carry on: $before then $after"
grep -q ',loaded,.*' events.csv || fail "no loaded rows in the events"
loaded_highest=$(awk -F, '$2 == "loaded" && $6 > m { m = $6 } END { print m + 0 }' events.csv)
[ "$loaded_highest" -gt 0 ] || fail "the events file lists the loaded swimbots at generation 0"
"$batch" lineage pool.tdm --newick tree2.nwk --csv tree2.csv >/dev/null || fail "lineage after run"
check_readers tree2.nwk tree2.csv || fail "the readers refused the lineage after run --in"

# A damaged lineage file: the pool loads and runs, the lineage starts afresh, stderr says so.
cp pool.tdm damaged.tdm
printf 'id,ancestor_list\n\x00\x01junk' >damaged.lineage
"$batch" run --in damaged.tdm --frames 0 >/dev/null 2>damaged.err || fail "a damaged lineage stopped the run"
grep -q "starts afresh" damaged.err || fail "a damaged lineage was not told: $(cat damaged.err)"
[ "$(highest_generation damaged.lineage)" -eq 0 ] || fail "a fresh lineage holds generations above 0"

# Outputs that name a pool's lineage files, and --every alone, are refused.
cp pool.lineage lineage.orig
"$batch" run --in pool.tdm --frames 5 --traits pool.lineage >/dev/null 2>&1
[ $? -eq 2 ] || fail "--traits over the pool's lineage was not refused with 2"
"$batch" lineage pool.tdm --csv pool.traits >/dev/null 2>&1
[ $? -eq 2 ] || fail "--csv over the pool's trait series was not refused with 2"
cmp -s pool.lineage lineage.orig || fail "a refused run changed the lineage"
"$batch" new --frames 5 --every 10 >/dev/null 2>&1
[ $? -eq 2 ] || fail "--every without --traits was not refused with 2"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "lineage outputs: all checks passed"
