// riridivu - piece-rate and hourly wage program
#include "gxgzsgk.h"
