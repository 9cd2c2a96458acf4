"$PBO" --version
