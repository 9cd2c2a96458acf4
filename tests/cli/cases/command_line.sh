# Short options bundle, a value taking the rest of its argument or the next one; options may
# stand before the command; -C DIR works as if started there, each -C read against the one
# before; "--" ends the options, so that an operand may begin with "-".
mkdir -p w/tree && printf abc > w/tree/a.txt && touch -d @1120737600 w/tree/a.txt
for line in "-qv pack w/tree" "pack -qv w/tree" "pack -qvx w/tree" "-q pack -ow/q.pbo w/tree" \
    "-C w -q pack tree" "pack -qC w tree -o o.pbo" "-C w -C tree pack -qo ../dot.pbo ." \
    "-Cw unpack -q tree.pbo out" "-C missing list x.pbo" "-C w/tree/a.txt list x.pbo" \
    "unpack -f --force w/tree.pbo" "list -h w/tree.pbo" "-q" "-C" "list --json=yes x.pbo" \
    "-C w list -- tree.pbo" "-C w --json list tree.pbo"; do
    # shellcheck disable=SC2086
    "$PBO" $line >out 2>err
    echo "$line: exit $?" && cat out && head -1 err
done
rm out err && find w | sort
