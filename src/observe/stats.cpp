// Population statistics (being built: stubs).
#include "observe/stats.h"

void initialize_statistics(uint32_t) {}
void compute_statistics(uint32_t) {}
void get_stats_data_for_saving_file(statistics_type*) {}
void set_stats_data(const statistics_type&) {}
