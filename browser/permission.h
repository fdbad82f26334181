// The program's own access rule: every class that applies to the user may grant, only the
// real group id counts as the user's group, and user id 0 is granted everything.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

extern uid_t your_uid;
extern gid_t your_gid;

// Records the real user and group ids for the tests below; called once at start-up.
void GetUserInfo();

int IsReadable(struct stat st);
int IsWritable(struct stat st);
// Needs read access by the same rule; user id 0 may execute without any execute bit.
int IsExecutable(struct stat st);
