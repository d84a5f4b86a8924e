// riridivu - piece-rate and hourly wage program
