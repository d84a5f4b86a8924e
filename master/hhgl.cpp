// riridivu - piece-rate and hourly wage program
#include "hhgl.h"
