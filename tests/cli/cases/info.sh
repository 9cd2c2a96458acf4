"$PBO" info
