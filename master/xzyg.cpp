// riridivu - piece-rate and hourly wage program
#include "xzyg.h"
