// riridivu - piece-rate and hourly wage program
#include "gzscprint.h"
