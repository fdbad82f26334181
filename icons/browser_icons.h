// Pictures of the icon area: folder, shared folder, file and symbolic link.
#pragma once

extern const char* folder_xpm[];
extern const char* sfolder_xpm[];
extern const char* sm_file_xpm[];
extern const char* linkfile_xpm[];
