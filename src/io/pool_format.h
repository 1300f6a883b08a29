// The pool file format: the stored records, their sizes and the checks a file must pass,
// as bytes to records and back with no file opened. Pool files are little-endian records
// at fixed offsets, holes written as zeros.
#pragma once

#include <cstddef>
#include <cstdint>

#include "observe/microscope.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/genetics.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

constexpr int32_t currentVersionNumber = 4;

// Stored sizes of the records, in bytes.
constexpr size_t POOL_FILE_HEADER_BYTES = 16;  // version, time, criterion, swimbot count
constexpr size_t SWIMMER_RECORD_BYTES = 4016;
constexpr size_t PART_RECORD_BYTES = 160;
constexpr size_t FOOD_BIT_RECORD_BYTES = 20;
constexpr size_t POND_RECORD_BYTES = 176;
constexpr size_t STATISTICS_RECORD_BYTES = 32044;
constexpr size_t MICROSCOPE_RECORD_BYTES = 60;
constexpr size_t SWIMMER_FILE_BYTES = NUM_GENES;

// Length of a pool file holding the given numbers of swimbots and food bits
// (32300 for an empty pool).
constexpr size_t pool_file_size(int num_swimmers, int num_food_bits) {
  return POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * static_cast<size_t>(num_swimmers) + 4 +
         FOOD_BIT_RECORD_BYTES * static_cast<size_t>(num_food_bits) + POND_RECORD_BYTES + STATISTICS_RECORD_BYTES +
         MICROSCOPE_RECORD_BYTES;
}
constexpr size_t EMPTY_POOL_FILE_BYTES = pool_file_size(0, 0);
constexpr size_t MAX_POOL_FILE_BYTES = pool_file_size(MAX_SWIMMERS, MAX_FOOD_BITS);

enum PoolFileStatus : int32_t {
  PoolFileOK = 0,
  PoolFileCantOpen = 1,      // missing or unreadable
  PoolFileWrongVersion = 2,  // its version number is not currentVersionNumber
  PoolFileRefused = 3,       // damaged: a count, a length or a field failed its check
  PoolFileCantSave = 4,      // a step of the save failed; the previous file is intact
};

constexpr int FILE_REPORT_REASON_BYTES = 320;

// What happened to a file, for callers that tell a user (the headless runner).
struct file_report_type {
  PoolFileStatus status;
  int32_t version;                        // as read; 0 when the file ended before it
  char reason[FILE_REPORT_REASON_BYTES];  // "" when OK
};

// Everything a pool file holds, as the records of the modules that own it.
// About 4 MB: allocate it, never put one on the stack.
struct pool_file_contents_type {
  int32_t version;
  uint32_t time;                 // simulation time, frames
  int32_t attraction_criterion;  // an Attraction_criterion, 0 to 11
  int32_t num_swimmers;          // 0 to MAX_SWIMMERS; records 0..num_swimmers-1 are used
  swimmer_type swimmer[MAX_SWIMMERS];
  int32_t num_food_bits;  // 0 to MAX_FOOD_BITS
  food_bit_type food_bit[MAX_FOOD_BITS];
  pond_type pond;
  statistics_type statistics;  // graphics, frame and margin carry nothing
  microscope_type microscope;
};

void clear_file_report(file_report_type* report);  // status OK, version 0, no reason

// Writes pool_file_size(num_swimmers, num_food_bits) bytes; the counts must be in range.
void encode_pool_file(const pool_file_contents_type& contents, uint8_t* bytes);
// Reads and checks every count, the length and every field later code relies on.
bool decode_pool_file(const uint8_t* bytes, size_t size, pool_file_contents_type* contents, file_report_type* report);

// One record each, at exactly its stored size.
void encode_swimmer_record(const swimmer_type& swimmer, uint8_t* bytes);
void decode_swimmer_record(const uint8_t* bytes, swimmer_type* swimmer);
void encode_food_bit_record(const food_bit_type& bit, uint8_t* bytes);
void decode_food_bit_record(const uint8_t* bytes, food_bit_type* bit);
void encode_pond_record(const pond_type& pond, uint8_t* bytes);
void decode_pond_record(const uint8_t* bytes, pond_type* pond);
void encode_statistics_record(const statistics_type& statistics, uint8_t* bytes);
void decode_statistics_record(const uint8_t* bytes, statistics_type* statistics);
void encode_microscope_record(const microscope_type& microscope, uint8_t* bytes);
void decode_microscope_record(const uint8_t* bytes, microscope_type* microscope);
