# On a terminal the progress line is drawn on standard error in place: the share done, bytes
# done and total, the rate once the job has run half a second and the time left (which depend
# on the machine: here the rate is dropped and the time shows as TIME), the entry at hand, each state cleared to the end of the line. It ends with
# a line break before anything else is written; with -v each entry's line takes its place as
# the entry is written. test erases its line (reading, each block, the hash) when done.
# The line's carriage returns show as <CR>, the erasing escape as <EL>.
mkdir -p tree/sub one && printf abc > tree/a.txt && printf '%s' "$(seq 100)" > tree/sub/b.txt
printf abc > one/a.txt
show() {
    script -qec "$1" /dev/null | sed -e 's/\r$//' -e 's/\r/<CR>/g' -e 's/\x1b\[K/<EL>/g' \
        -e 's/ *[0-9.]* [KMG]\{0,1\}i\{0,1\}B\/s//g' \
        -e 's/\([0-9]*:[0-9][0-9]\|--:--\) \(left\|in all\)/TIME \2/g' | tr -s ' '
}
show "\"$PBO\" pack tree"
show "\"$PBO\" pack -v --compress tree"
show "\"$PBO\" unpack -v tree.pbo out"
show "\"$PBO\" pack -q --prefix p one && \"$PBO\" test one.pbo"
