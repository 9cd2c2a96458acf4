# An interrupt (INT, TERM) that ends the tool while its progress line is drawn erases the line
# first: here test, reading an archive from a pipe that stops sending half-way. The line's
# text depends on the machine and shows as LINE; <CR> and <EL> as in progress_on_terminal.
mkdir tree && head -c 3000000 /dev/urandom > tree/big.bin && "$PBO" pack -q tree
cat > interrupted.sh <<'SCRIPT'
set -m # the pipeline takes interrupts as a terminal's foreground job does
exec 3>&2 2>/dev/null # the terminal for the tool alone, not for the shell's job notes
{ head -c 2000000 tree.pbo; sleep 10; } | "$PBO" test - 2>&3 &
# The line is drawn once the table is read, before the blocks are: wait until they are.
pid=$!
until ! kill -0 $pid || [ "$(awk '/^rchar/ { print $2 }' /proc/$pid/io || echo 0)" -ge 1500000 ]; do
    sleep 0.02
done
kill -$1 %1
wait %1
echo "exit $?" >&3
SCRIPT
for signal in INT TERM; do
    script -qec "bash interrupted.sh $signal" /dev/null | sed -e 's/\r$//' -e 's/\r/<CR>/g' \
        -e 's/\x1b\[K/<EL>/g' -e 's/<CR>[^<]*<EL>/<CR>LINE<EL>/'
done
