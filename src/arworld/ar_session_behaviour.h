#pragma once
// The AR session component of a session object: the simulated AR framework's session.

#include "platform/ar/ar_session.h"

using ARSessionBehaviour = platform::ar::ARSession;
