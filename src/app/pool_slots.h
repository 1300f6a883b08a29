// The pool panel's four slots: their files in the host's folder
// ("pool_1.tdm" ... "pool_4.tdm") and what the load column shows of each, read
// from the files' headers only, so opening the panel costs a few small reads.
#pragma once

#include "io/save_load.h"
#include "kit/K_host_services.h"
#include "ui/interface.h"

// The file of slot `number` (1 to NUM_FILE_SLOTS); false when the path does not fit.
bool pool_slot_file_location(int number, char (&path)[K_FILE_LOCATION_BYTES]);
// What the load column shows for a file so summarized.
pool_slot_type pool_slot_of_summary(const pool_file_summary_type& summary);
// Reads every slot's header and hands the result to the pool panel; done when
// the panel opens and after a save into a slot.
void refresh_pool_slots();
