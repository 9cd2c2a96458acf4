# "-" unpacks standard input, which has no name: into DEST itself, which must be given. It
# is spooled into a folder of the tool's own, gone afterwards, also after an interrupt.
export TMPDIR=$PWD/tmp && mkdir tmp
mkdir -p tree/sub && printf abc > tree/a.txt && printf de > tree/sub/b.txt
"$PBO" pack -q tree && rm -r tree
for line in "- out" "- -d deep/out2 sub" "- out3/ a.txt" "-" "- ." "- out4 nothing" "- b.pbo"; do
    # shellcheck disable=SC2086
    "$PBO" unpack -v $line <tree.pbo 2>&1
    echo "$line: exit $?"
done
find . -path ./tmp -prune -o -type f ! -name '*.pbo' -print | sort
script -qec "\"$PBO\" unpack - out5; \"$PBO\" list -; echo exit \$?" /dev/null </dev/null
set -m # background jobs take interrupts as a terminal's foreground job does
mkfifo feed
"$PBO" unpack - out6 <feed &
pid=$!
exec 3>feed && printf part >&3
until [ -n "$(ls tmp)" ] || ! kill -0 $pid; do sleep 0.01; done
kill -INT $pid
wait $pid 2>/dev/null
echo "interrupted: exit $?" && exec 3>&-
ls -A tmp out6 2>&1
# A stream that is cut short is named as given.
head -c 30 tree.pbo | "$PBO" unpack - out7
head -c 81 tree.pbo | "$PBO" unpack - out7
echo "cut: exit $?" && ls -A tmp && ls out7 2>/dev/null
