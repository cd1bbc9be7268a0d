#pragma once

class Global;

// Publishes the one registry of the run, so every script reaches any manager as G::O->Metrics.
struct G {
    // Empty until the registry has been created. The registry clears it only when it is
    // destroyed itself, which in the game happens when the process ends.
    static inline Global* O = nullptr;
};
