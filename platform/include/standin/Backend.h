// The stand-in's own controls for the host: which display backend serves the
// platform's windows. Not a header of the platform; the system never includes it.
#ifndef STANDIN_BACKEND_H
#define STANDIN_BACKEND_H

namespace standin {

enum class BackendKind { kOffscreen, kSdl };

// Chooses the backend for every window, screen, alert and beep that follows.
// Call it before the first window is made; the default is kOffscreen.
void UseBackend(BackendKind kind);
BackendKind CurrentBackendKind();

}  // namespace standin

#endif
