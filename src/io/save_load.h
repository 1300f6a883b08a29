// Pool files (the whole running pool) and swimbot genome files (1000 genes) on disk.
// A file is checked whole before anything in the running pool changes; the format
// itself is io/pool_format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/pool_format.h"
#include "kit/K_vector_tools.h"
#include "sim/genetics.h"

// The pool file of the running pool. True when the whole file reached the
// disk; on failure the file that was there stays as it was. Every outcome
// writes its line to the debug file.
bool save_pool_file(uint32_t time, const char* name, file_report_type* report = nullptr);

// Checks the whole file, then replaces swimbots, food, pool, statistics,
// microscope and attraction criterion and sets *time. False, with nothing in
// the running pool changed, when the file is missing, unreadable, damaged or of
// another version; *compatible_version is false for the last case only.
//
// before_install, when given, runs once the file has passed every check and before
// anything changes (the controller keeps the running pool in its backup there): the
// file is read and decoded once. When it returns false nothing changes, the load
// fails and the report stays OK (the file itself was sound).
using before_pool_install_type = bool (*)();
bool load_pool_file(uint32_t* time, const char* name, bool* compatible_version, file_report_type* report = nullptr,
                    before_pool_install_type before_install = nullptr);

// The same from bytes already in memory; `name` is only used in the debug lines.
bool load_pool_bytes(uint32_t* time, const uint8_t* bytes, size_t size, const char* name, bool* compatible_version,
                     file_report_type* report, before_pool_install_type before_install = nullptr);

// Reads and checks a pool file into *contents without installing anything and
// without debug lines. True when the file would load.
bool inspect_pool_file(const char* name, pool_file_contents_type* contents, file_report_type* report);

// What a list of pool files shows of one: its header and food count, checked
// against the file's length, without reading the rest (a few bytes, however
// large the pool). A file that passes may still be refused by the loader's
// checks of its records.
struct pool_file_summary_type {
  bool present;           // false: nothing has that name
  PoolFileStatus status;  // OK; CantOpen (missing, unreadable, not a regular file), WrongVersion or Refused
  uint32_t time;          // frames, when OK
  int32_t num_swimmers;   // when OK
};
void summarize_pool_file(const char* name, pool_file_summary_type* summary);

// Genome files: exactly 1000 bytes, byte i is gene i. Saving is atomic like a
// pool save. Loading refuses a file shorter than 1000 bytes and leaves *dna
// unchanged then.
bool save_swimmer_file(const dna_type& dna, const char* name);
bool load_swimmer_file(dna_type* dna, const char* name);
// Writes the genome of swimbot `index` to the named file; true when it was written.
bool save_swimmer(int index, const char* name);
// A swimbot born full-grown at `position` from the named genome file, as
// a_swimmer_is_born_from_genome makes one; false, with nothing changed, when
// no slot is free (new_s -1) or the file cannot be read.
bool load_swimmer(int* new_s, const char* name, vector_2D_type position);

// Copies the running pool's records (living swimbots in slot order).
void gather_pool_contents(uint32_t time, pool_file_contents_type* contents);
// Replaces the running pool's records; the contents must have passed the checks.
void install_pool_contents(const pool_file_contents_type& contents);
