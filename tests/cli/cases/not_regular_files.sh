# Only files are read as archives: a device never ends, a pipe may never send anything.
mkfifo pipe
for command in "test /dev/zero" "list --json pipe" "cat /dev/zero a" "test pipe" "unpack /dev/null out a"; do
    timeout 10 "$PBO" $command
    echo "$command: exit $?"
done
