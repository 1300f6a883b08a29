// Whole files for tests: read back as bytes or text (empty when the file is missing),
// written whole, replacing what was there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_files {

inline std::vector<uint8_t> read_bytes(const std::string& name) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  return bytes;
}

inline std::string read_text(const std::string& name) {
  const std::vector<uint8_t> bytes = read_bytes(name);
  return std::string(bytes.begin(), bytes.end());
}

inline void write_bytes(const std::string& name, const void* data, size_t size) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

inline void write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  write_bytes(name, bytes.data(), bytes.size());
}

inline void write_text(const std::string& name, const std::string& text) { write_bytes(name, text.data(), text.size()); }

}  // namespace test_files
