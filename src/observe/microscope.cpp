// The microscope view (being built: stubs).
#include "observe/microscope.h"

void initialize_microscope() {}
void initialize_microscope_timer() {}
void compute_microscope() {}
void adjust_microscope_to_resize() {}
void translate_microscope(float, float) {}
void zoom_microscope(float) {}
void push_microscope_view(int, int) {}
void set_global_view_of_microscope(int) {}
void set_microscope_size(double) {}
void aim_microscope_at_dense_area_of_swimmers(double) {}
void aim_microscope_at_best_mate_pursuer(double) {}
int set_microscope_autotracking_style(MicroscopeAutotrackingStyle) { return 0; }
MicroscopeAutotrackingStyle microscope_autotracking_style() { return MicroscopeAutotrackingStyleNull; }
void set_selected_swimmer(int) {}
void set_microscope_focus(const vector_2D_type&) {}
vector_2D_type get_microscope_center() { return {0.0f, 0.0f}; }
float get_maximum_microscope_size() { return 8000.0f; }
void get_microscope_view(rectangle_type*) {}
void get_microscope_data_for_saving_file(microscope_type*) {}
void set_microscope_data(const microscope_type&) {}
