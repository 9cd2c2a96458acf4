# A link to a folder is not descended into: one warning naming it, exit status 2.
mkdir -p tree elsewhere && printf abc > tree/a.txt && printf x > elsewhere/b.txt
ln -s ../elsewhere tree/linked
"$PBO" pack tree
echo "exit $?"
"$PBO" list --json tree.pbo | grep -o '"name": "[^"]*"'
