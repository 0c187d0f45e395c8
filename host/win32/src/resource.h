#ifndef LUMORA_HOST_WIN32_RESOURCE_H_
#define LUMORA_HOST_WIN32_RESOURCE_H_

// The application icon; also the window class's icon.
#define IDI_APP_ICON 101

#endif  // LUMORA_HOST_WIN32_RESOURCE_H_
