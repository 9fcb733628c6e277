#pragma once
// The reset of the game's process-wide variables. It lives above every game folder because it names
// the class-level fields of all of them.
namespace bg {

// Puts every process-wide variable of the game back to its app-start value (as after a fresh start
// of the app); saved keys are untouched.
void ResetProcessState();

}  // namespace bg
