// riridivu - piece-rate and hourly wage program
#include "reportrender.h"
