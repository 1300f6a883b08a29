// The debug text file: a plain log of texts and decimal numbers, rewritten at
// every start. When the file cannot be created, or what has its name is not a
// regular file (a FIFO, a device), the writers do nothing.
#pragma once

void K_open_file(const char* name);  // create or truncate, then write the header; never blocks
bool K_file_is_open();               // false when the writers do nothing
void K_print_int(int n);             // decimal, '-' when negative, no padding
void K_print_text(const char* text); // written as it stands, never as a format
void K_new_line();
void K_close_file();
