# Output that cannot be written is a failure with its message, for every command that writes.
mkdir tree && printf abc > tree/a.txt && "$PBO" pack -q tree
for command in "list tree.pbo" "list --json tree.pbo" "cat tree.pbo a.txt" "info" "--version" \
    "--help" "pack -v tree"; do
    $PBO $command >/dev/full
    echo "$command: exit $?"
done
