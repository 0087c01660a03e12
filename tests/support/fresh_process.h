// A test starts from the state of a program just started, whatever the test
// before it left behind in the process.
//
//   void SetUp() override {
//     test_support::ResetToFreshProcess();
//     io::SetAppFolder(app_);              // then what this fixture needs
//   }
//   void TearDown() override { h.Stop(); test_support::ResetToFreshProcess(); }
#pragma once

namespace test_support {

// Puts back what a freshly started process has: Module1's game state 0 and
// empty, its sprite list all 0, no save-failure notice and none told yet;
// DrawEffect's key colour, effect colour and mask mode 0 and its scratch
// buffer empty; no text-file channel open; no player services and no
// fullscreen asked for on the command line; diagnostics to standard error;
// the application folder, the settings store and the user data folder at their own locations (the
// executable's folder, the XDG one). The environment is left as it is.
void ResetToFreshProcess();

} // namespace test_support
