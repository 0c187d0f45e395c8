#pragma once
// The account and community screens the application shell and the detail pages open,
// in one include: the shell's named routes build each with no arguments.
#include "account/login.h"
#include "account/splash.h"
#include "community/comment_add.h"
#include "community/comments.h"
#include "community/review_add.h"
#include "community/reviews.h"
