#pragma once
// The account and community screens the application shell and the detail pages open,
// in one include: the shell's named routes build each with no arguments.
#include "ui/auth/login.h"
#include "ui/auth/splash.h"
#include "ui/comment/comment_add.h"
#include "ui/comment/comments.h"
#include "ui/review/review_add.h"
#include "ui/review/reviews.h"
