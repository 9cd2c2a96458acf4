# Only files are read as archives: a device never ends, a pipe may never send anything.
mkfifo pipe
for command in "test /dev/zero" "list --json pipe" "cat /dev/zero a" "test pipe" "unpack /dev/null out a"; do
    timeout 10 "$PBO" $command
    echo "$command: exit $?"
done
# "-" is standard input, read as far as the archive's table says it goes.
mkdir tree && printf abc > tree/a.txt && touch -d @1120737600 tree/a.txt && "$PBO" pack -q tree
cat tree.pbo | "$PBO" list - && cat tree.pbo | "$PBO" cat - a.txt && echo
cat /dev/zero | "$PBO" test -
echo "an endless stream of zeros, an empty archive: exit $?"
head -c 40 tree.pbo | "$PBO" test -
echo "cut: exit $?"
