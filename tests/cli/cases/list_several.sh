# Several archives: each under its name; one that cannot be read makes the exit status 1
# and the others are listed all the same. A folder is no archive.
head -c 21 /dev/zero > empty.pbo && mkdir tree
"$PBO" list empty.pbo tree empty.pbo
echo "exit $?"
"$PBO" list --json empty.pbo empty.pbo
