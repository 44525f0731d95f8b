// The number of files the process may hold open at once.
#pragma once

namespace tav {

// Raises the limit to the most the host allows this process, so that a run
// can hold open every source of a long command line (its soft limit is
// often 1,024, its hard one much higher). Where it cannot be raised, it
// stays as it was.
void RaiseOpenFileLimit();

}  // namespace tav
