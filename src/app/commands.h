// The mouse and keyboard commands: what a press, a drag, a release or a key
// does, in the pool and on the interface's buttons. The host delivers input
// here between frames (or while a frame waits out its time); the held mouse
// is looked at again once every frame from compute.
#pragma once

#include <cstdint>

// Forgets the last mouse position and what a press took hold of (start-up).
void initialize_commands();

// Input entry points; coordinates are pixels of the drawing area, origin top left.
// Both buttons act alike: the button number is not used.
void move_mouse(int x, int y);
void press_mouse_button(int left_or_right_button, int x, int y);
void release_mouse_button(int left_or_right_button, int x, int y);
void press_key(uint16_t k);  // a virtual-key code; every key is written to the debug file
void press_left_arrow_key();
void press_right_arrow_key();
void press_up_arrow_key();
void press_down_arrow_key();
// A key as a host receives it: written down and acted on as press_key does,
// and an arrow key also pans as its own entry point does.
void take_host_key(uint16_t k);
// A key pressed while Ctrl is held: Ctrl+= (or +) enlarges the interface,
// Ctrl+- shrinks it and Ctrl+0 lets the window's size choose its scale again;
// each is written to the debug file as every key is. Any other key does what
// it does alone.
void take_host_key_with_control(uint16_t k);
// What a key does to the interface scale when Ctrl is held: = or + (main or
// keypad) larger, - smaller, 0 back to the scale the window's size chooses.
enum ScaleKey : int32_t { SCALE_KEY_NONE = 0, SCALE_KEY_LARGER = 1, SCALE_KEY_SMALLER = 2, SCALE_KEY_AUTOMATIC = 3 };
ScaleKey interface_scale_key(uint16_t k);
// The mouse wheel zooms as the zoom keys do, one step per notch; positive
// notches (away from the user) zoom in. Not written to the debug file.
void turn_mouse_wheel(int notches);

// The mouse status as of now: acts on a press or a release at once, and on a
// held button once per frame (from compute).
void compute_mouse_triggered_events();
