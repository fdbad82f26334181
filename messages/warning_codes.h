// The codes of the warnings, apart from the dialog that shows them: rules that decide which
// warning a check earns need no toolkit.
#pragma once

// Warning codes (nocando_code): the failed check each names. A warning's Help opens the
// help topic of the same number.
constexpr int warn_cannot_read = 1;
constexpr int warn_cannot_run = 3;
constexpr int warn_cannot_delete = 4;
constexpr int warn_cannot_enter = 5;
constexpr int warn_not_found = 6;
constexpr int warn_not_executable = 7;
constexpr int warn_source_unreadable = 8;
constexpr int warn_destination_unwritable = 9;
constexpr int warn_operation_failed = 10;
constexpr int warn_source_unremovable = 11;
constexpr int warn_smb_not_running = 12;
constexpr int warn_not_a_directory = 13;
constexpr int warn_does_not_exist = 14;
constexpr int warn_directory_unwritable = 15;
constexpr int warn_name_exists = 16;
constexpr int warn_find_failed = 17;
