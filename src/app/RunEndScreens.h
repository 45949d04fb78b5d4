#pragma once
// The end of a run on a client the bot plays: the end-of-run reward screen (as the finish
// banner's end button opens it in the window), the statistics table behind its button and the
// trophies behind its close, read and answered through their own buttons as a person would;
// each screen's figures are printed.

#include <functional>
#include <string>

namespace app {

// Opens the reward screen, reads it, goes to the statistics table and back, then to the trophies
// and out through their close. A screen that cannot
// open or be answered is logged; the run's end goes on without it. screenShown hears
// "end-of-run" once the reward screen shows, before it is answered.
void ShowRunEndScreens(const std::function<void(const std::string&)>& print,
                       const std::function<void(const std::string&)>& screenShown = {});

// The run's end screen showing now, for a person at the window who presses them: "finish" (the
// finish banner with its end button), "end-of-run" (the reward screen), "statistics" or
// "trophies" (their way out); empty when none shows.
std::string ShownRunEndScreen();

}  // namespace app
