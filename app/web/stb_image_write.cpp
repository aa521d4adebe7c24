// The PNG writer the client's screenshot code calls: the desktop links the system's libstb, the
// page (which has no such library) compiles it here.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
